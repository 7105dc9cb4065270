#pragma once
// A help tool the program holds while it runs (the help compiler, the search indexer): started
// with an argument list in a working folder, never through a shell; what it prints is kept, or
// written into a file; it can be ended. Tests may replace the start to record it.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class HelpToolRun : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QString program;
        QStringList args;
        QString workingDir;
        QString outputFile; // what the tool prints (both streams) goes into this file; empty: output()
    };
    explicit HelpToolRun(QObject* parent = nullptr);
    ~HelpToolRun() override;

    // False with "Unable to start <program>: <reason>." when it could not be started.
    bool start(const Request& request, QString* error);
    bool running() const;
    bool ended() const { return m_ended; }
    // The exit status once ended (-1 for a tool that crashed or was ended).
    int exitStatus() const { return m_status; }
    // What the tool printed so far (when it does not go into a file).
    QString output() const { return m_output; }
    // Ends the tool and every process it started: asked to end, killed when they have not
    // after 3 seconds.
    void cancel();

    // Tests: a recorder takes every start instead of a process; the run then counts as ended
    // with the recorder's status (a negative one: the start failed).
    using Recorder = std::function<int(const Request&)>;
    static void setRecorder(Recorder r);

  signals:
    void finished();

  private:
    void read();

    QProcess* m_process = nullptr;
    QString m_output;
    bool m_ended = false;
    int m_status = 0;
};
