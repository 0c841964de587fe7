/*
 * Runs one command line hidden and hands its merged output on in pieces. A cmd /c or /k line goes
 * to platform::batch::Run and anything else to a QProcess. Either one fills a shared Feed through
 * signal handlers. ExecuteCommand drains that feed in pieces of at most kPieceSize bytes, emitting
 * ReceiveOutputs for each piece and appending it to outputs_. wait_for blocks in short nested
 * event loops until bytes arrive, the child ends or g::abort_flag is set. Once reading stops, the
 * child object is disconnected and deleted at once or when it finishes.
 */
#include "shared/dosoutputs.h"

#include "platform/batch.h"
#include "platform/childenv.h"
#include "platform/cmdline.h"
#include "platform/dialogs.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace {

// What the child has written and not yet been read, and whether it has ended.
struct Feed {
    QByteArray buffer;
    bool finished = false;
    // Points to the loop that wait_for is running. wake quits that loop so new output is read at
    // once rather than at the next 100 ms tick.
    QEventLoop* waiting = nullptr;
    void wake() {
        if (waiting) waiting->quit();
    }
};

// Waits, with window messages pumped, until output arrives, the child ends or
// an abort is asked for (Esc can end a run that prints nothing).
void wait_for(Feed& feed) {
    while (feed.buffer.isEmpty() && !feed.finished && !g::abort_flag) {
        QEventLoop loop;
        feed.waiting = &loop;
        // Bounds each wait to 100 ms so that an abort_flag set by an event handler is tested again
        // even when no output comes.
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        feed.waiting = nullptr;
    }
}

}  // namespace

DOSOutputs::DOSOutputs(QObject* parent) : QObject(parent) {}

std::string DOSOutputs::ExecuteCommand(const std::string& CommandLine) {
    struct Done {
        // Its destructor sets g::command_done, so every return, the early ones included, marks the
        // command as done.
        ~Done() { g::command_done = true; }
    } done;
    if (!CommandLine.empty()) command_line_ = CommandLine;
    if (command_line_.empty()) {
        platform::msgbox("Command Line empty", platform::vbOKOnly | platform::vbCritical);
        return {};
    }

    std::vector<size_t> ends;
    const std::vector<std::string> args = platform::split_args(command_line_, nullptr, &ends);
    if (args.empty()) return {};
    // Held by shared pointer so the signal handlers keep the feed alive if they run after
    // ExecuteCommand has returned.
    auto feed = std::make_shared<Feed>();
    QPointer<QProcess> process;
    QPointer<platform::batch::Run> batch;

    // Takes the text after the last '/' and lowercases it, so "C:/Windows/CMD.EXE" gives
    // "cmd.exe". With no '/', npos + 1 is 0 and the whole argument is used.
    const std::string program = str::lower(args[0].substr(args[0].rfind('/') + 1));
    if ((program == "cmd.exe" || program == "cmd") && args.size() >= 2 &&
        (str::iequals(args[1], "/c") || str::iequals(args[1], "/k"))) {
        // The rest of the line is one batch line; "@" keeps it from being echoed,
        // as cmd does not echo the command it is given.
        std::string line = str::trim_ws(command_line_.substr(ends[1]));
        batch = new platform::batch::Run("@" + line, "");
        connect(batch, &platform::batch::Run::output, batch, [feed](const QByteArray& b) {
            feed->buffer += b;
            feed->wake();
        });
        connect(batch, &platform::batch::Run::done, batch, [feed] {
            feed->finished = true;
            feed->wake();
        });
        batch->start();
    } else {
        const std::string path = platform::find_program(args[0], "");
        if (path.empty()) return {};
        process = new QProcess;
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessEnvironment(platform::child_environment());
        QProcess* p = process;
        connect(p, &QProcess::readyRead, p, [feed, p] {
            feed->buffer += p->readAll();
            feed->wake();
        });
        connect(p, &QProcess::finished, p, [feed, p] {
            feed->buffer += p->readAll();
            feed->finished = true;
            feed->wake();
        });
        QStringList qargs;
        for (size_t i = 1; i < args.size(); ++i) qargs << QString::fromStdString(args[i]);
        platform::batch::end_with_program(p);
        p->start(QString::fromStdString(path), qargs);
        // A program that has not started within 10 s is deleted and the run returns no text.
        if (!p->waitForStarted(10000)) {
            delete p;
            return {};
        }
    }

    outputs_.clear();
    g::abort_flag = false;
    while (true) {
        wait_for(*feed);
        // An empty buffer with the child still running can only mean wait_for returned because of
        // an abort.
        if (feed->buffer.isEmpty() && !feed->finished) break;  // aborted while waiting
        // For example, 600 buffered bytes are read as 256, 256 and 88. Once the child has finished
        // and the buffer is empty, n is 0 and a last empty piece is emitted before the loop stops.
        const qsizetype n = std::min<qsizetype>(feed->buffer.size(), kPieceSize);
        std::string piece(feed->buffer.constData(), static_cast<size_t>(n));
        feed->buffer.remove(0, n);
        outputs_ += piece;
        emit ReceiveOutputs(piece);
        Module1::do_events();
        if (g::abort_flag || n == 0) break;
    }

    // An aborted child runs on by itself; what it writes later is dropped.
    if (process) {
        QProcess* p = process;
        // Cuts the feed handlers so later output no longer reaches the feed. A child that is still
        // running then has its output read and thrown away until it finishes and deletes itself.
        p->disconnect();
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
        } else {
            connect(p, &QProcess::readyRead, p, [p] { p->readAll(); });
            connect(p, &QProcess::finished, p, &QObject::deleteLater);
        }
    }
    if (batch) {
        platform::batch::Run* b = batch;
        b->disconnect();
        if (b->finished())
            b->deleteLater();
        else
            connect(b, &platform::batch::Run::done, b, &QObject::deleteLater);
    }
    return outputs_;
}
