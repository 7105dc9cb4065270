// FTP transfers against the loopback test server (tests/support/ftp_server.py), through the
// publishing window's FTP client:
// - 50 uploads and 50 downloads of a 50 MB file, each timed: the median, the slowest, and the
//   slowest over the median (a stall shows as a ratio well above 1);
// - publishing 1,000 files of 10 KB through the window's "ALL files" walk, beside the curl
//   program sending the same files over one connection with the same temporary names and
//   renames (ratio = ours over curl's).
#include "../tests/support/test_pane_host.h"
#include "bench_pages.h"
#include "platform/ftp_control.h"
#include "platform/user_prompts.h"
#include "publish/form_ftp.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
constexpr qint64 kSize = 50 * 1024 * 1024;
constexpr int kSmallFiles = 1000;

struct LoopbackServer {
    QTemporaryDir root;
    QProcess proc;
    int port = 0;
    LoopbackServer() {
        const QString script =
            QFileInfo(QString(__FILE__)).absolutePath() + "/../tests/support/ftp_server.py";
        proc.start("/usr/bin/python3", {script, "--root", root.path()});
        QByteArray out;
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && port == 0 && proc.state() != QProcess::NotRunning) {
            proc.waitForReadyRead(1000);
            out += proc.readAllStandardOutput();
            const int at = out.indexOf("PORT ");
            if (at >= 0 && out.indexOf('\n', at) > at)
                port = out.mid(at + 5).trimmed().split('\n')[0].toInt();
        }
    }
    ~LoopbackServer() {
        proc.kill();
        proc.waitForFinished(10000);
    }
    QString host() const { return "127.0.0.1:" + QString::number(port); }
};

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray randomBytes(qint64 n) {
    QByteArray data(n, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), n / 4);
    return data;
}

struct Setup {
    LoopbackServer server;
    QTemporaryDir local;
    FtpControl ftp;
    bool ok = false;
    Setup() {
        ok = server.port > 0 && writeFile(local.path() + "/big.bin", randomBytes(kSize));
        ftp.setHostname(server.host());
        ftp.setUsername("user");
        ftp.setPassword("secret");
        ftp.setUseTls(false);
        ftp.SetTypeBinary();
        ok = ok && ftp.Connect();
    }
};

// Each iteration timed on its own; the counters say whether any of them stalled.
void reportSpread(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = ms.back();
    state.counters["max_over_median"] = ms.back() / median;
    state.counters["over_2x_median"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [&](double v) { return v > 2 * median; }));
}

void BM_FtpUpload50MB(benchmark::State& state) {
    Setup s;
    if (!s.ok) return state.SkipWithError("no loopback FTP server");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!s.ftp.PutFile(s.local.path() + "/big.bin", "big.bin")) state.SkipWithError("upload failed");
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportSpread(state, ms);
}

void BM_FtpDownload50MB(benchmark::State& state) {
    Setup s;
    if (!s.ok || !s.ftp.PutFile(s.local.path() + "/big.bin", "big.bin"))
        return state.SkipWithError("no loopback FTP server");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!s.ftp.GetFile("big.bin", s.local.path() + "/back.bin")) state.SkipWithError("download failed");
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportSpread(state, ms);
}

// One publish of 1,000 small files through the window, and curl doing the same work.
void BM_FtpPublish1000Files(benchmark::State& state) {
    LoopbackServer server;
    QTemporaryDir site, config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (server.port == 0) return state.SkipWithError("no loopback FTP server");
    QStringList files;
    for (int i = 0; i < kSmallFiles; ++i) {
        const QString path = site.path() + QString("/pic%1.png").arg(i, 4, 10, QChar('0'));
        if (!writeFile(path, randomBytes(10 * 1024))) return state.SkipWithError("cannot write files");
        files << path;
    }
    benchpages::QuietPrompts prompts;
    settings::Settings hosts(config.path() + "/tarnwillow.ini");
    TestStatusHost window;
    window.title = "bench";
    window.extensions = ".htm,.shtm,.php,.asp,.xml,.rtf,.xhtm,.css,.js,.txt";
    // The file list the panel publishes.
    struct Files : PublishHost {
        const QStringList& files;
        explicit Files(const QStringList& list) : files(list) {}
        QStringList localFiles() const override { return files; }
        QString selectedLocalFile() const override { return {}; }
        QString localFolder() const override { return {}; }
        void refreshLocalFiles() override {}
        void showHelp(int) override {}
        QIcon fileIcon(int) const override { return {}; }
        bool readyToSend(const QStringList&) override { return true; }
    } local(files);
    FormFTP form(hosts, window, local);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    form.findChild<QLineEdit*>("TextFTPHost")->setText(server.host());
    form.findChild<QLineEdit*>("TextFTPUserName")->setText("user");
    form.findChild<QLineEdit*>("TextFTPPW")->setText("secret");
    form.findChild<QCheckBox*>("CheckFTPS")->setChecked(false);
    form.CommandFTPConnect_Click();
    if (!form.connected()) return state.SkipWithError("cannot connect");
    form.findChild<QRadioButton*>("OptionFTP4")->setChecked(true);

    // curl: one connection, each file under a temporary name and renamed after it arrived.
    QFile cfg(config.path() + "/curl.cfg");
    if (!cfg.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write curl config");
    const QString base = "ftp://" + server.host() + "/";
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files[i]).fileName();
        if (i > 0) cfg.write("next\n");
        cfg.write(QString("user = \"user:secret\"\nupload-file = \"%1\"\nurl = \"%2.%3.part\"\n"
                          "quote = \"-RNFR .%3.part\"\nquote = \"-RNTO %3\"\n")
                      .arg(files[i], base, name)
                      .toUtf8());
    }
    cfg.close();

    double oursMs = 0, curlMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        form.CommandFTPPub_Click();
        oursMs += t.nsecsElapsed() / 1e6;
        if (form.findChild<QLabel*>("LabelFTPStatus2")->text() != "Published files - OK.")
            state.SkipWithError("publish failed");

        QProcess curl;
        t.start();
        curl.start("curl", {"-sS", "-K", cfg.fileName()});
        curl.waitForFinished(600000);
        curlMs += t.nsecsElapsed() / 1e6;
        if (curl.exitCode() != 0) state.SkipWithError("curl failed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["curl_ms"] = curlMs / n;
    state.counters["ours_over_curl"] = oursMs / curlMs;
}
} // namespace

BENCHMARK(BM_FtpUpload50MB)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_FtpDownload50MB)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_FtpPublish1000Files)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
