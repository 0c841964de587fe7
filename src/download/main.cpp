// download: fetches one URL to one file. The one argument is the URL, a comma
// and the target path; the result ("-1" downloaded, "0" failed) goes to the
// file "dwld" in the program's own folder.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "fetch.h"
#include "platform/paths.h"
#include "platform/childenv.h"

namespace {

class Form1 : public QWidget {
public:
    explicit Form1(const std::string& command) {
        setObjectName("Form1");
        setWindowTitle("Download Map");
        setFixedSize(320, 90);
        Label1 = new QLabel("Downloading...", this);
        Label1->setObjectName("Label1");
        Label1->setTextFormat(Qt::PlainText);
        Label1->setGeometry(24, 30, 270, 24);
        // The button only carries the download handler; it is not shown.
        Command1 = new QPushButton("Command1", this);
        Command1->setObjectName("Command1");
        Command1->hide();
        Form_Load(command);
    }

    void Form_Load(const std::string& command) {
        download::parse_command(command, url, target);
        const size_t slash = url.rfind('/');
        if (slash != std::string::npos) setWindowTitle(QString::fromStdString(url.substr(slash + 1)));
    }

    // Runs a second after the window is up, so that "Downloading..." is painted first.
    void Command1_Click() {
        std::string why;
        result = download::download_to_file(url, target, &why);
        if (result != -1) std::fprintf(stderr, "download: %s\n", why.c_str());
        download::write_result_file(platform::plugin_dir() + "/dwld", std::to_string(result));
        close();
    }

    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    std::string url, target;
    int result = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::c_numbers();
    // The program takes its command line as one text; a caller that
    // did not quote it hands it over in pieces split at blanks.
    std::string command;
    for (int i = 1; i < argc; ++i) command += (i > 1 ? " " : "") + std::string(argv[i]);
    Form1 form(command);
    form.show();
    QTimer::singleShot(1000, &form, [&form] { form.Command1_Click(); });
    app.exec();
    return form.result == -1 ? 0 : 1;
}
