#pragma once
// The command runner: runs one command line hidden, with standard output and
// error on one channel, hands each piece of output (at most 256 bytes) to its
// owner through ReceiveOutputs and collects the whole output. For short queries
// only ("java -version", the jar version checks); long runs go through the shell
// and a console window. The command text is split by Windows rules and never
// handed to a shell; "cmd.exe /c LINE" runs LINE through our batch interpreter.
#include <QObject>
#include <string>

class DOSOutputs : public QObject {
    Q_OBJECT
public:
    explicit DOSOutputs(QObject* parent = nullptr);

    // The command line of the next run.
    void CommandLine(const std::string& DOSCommand) { command_line_ = DOSCommand; }
    std::string CommandLine() const { return command_line_; }
    // Everything read by the last run, in order.
    std::string Outputs() const { return outputs_; }

    // Runs `CommandLine` (an empty argument keeps the property) and returns the
    // collected text; "" when no process ran. Each read raises ReceiveOutputs; a
    // run that ends normally raises it a last time with an empty text. A handler
    // that sets g::abort_flag ends the reading; the child then runs on unheard.
    // g::command_done is set on every way out.
    std::string ExecuteCommand(const std::string& CommandLine = "");

    static constexpr int kPieceSize = 256;

signals:
    void ReceiveOutputs(std::string& CommandOutputs);

private:
    std::string command_line_;
    std::string outputs_;
};
