// Upload and download of a 50 MB file to the loopback test server (tests/support/ftp_server.py),
// through the publishing window's FTP client. Reports bytes per second each way.
#include "bench_pages.h"
#include "platform/ftp_control.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr qint64 kSize = 50 * 1024 * 1024;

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
        while (!deadline.hasExpired() && port == 0 && proc.waitForReadyRead(1000)) {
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
};

struct Setup {
    LoopbackServer server;
    QTemporaryDir local;
    FtpControl ftp;
    bool ok = false;
    Setup() {
        QByteArray data(kSize, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), kSize / 4);
        QFile f(local.path() + "/big.bin");
        ok = server.port > 0 && f.open(QIODevice::WriteOnly) && f.write(data) == kSize;
        f.close();
        ftp.setHostname("127.0.0.1:" + QString::number(server.port));
        ftp.setUsername("user");
        ftp.setPassword("secret");
        ftp.setUseTls(false);
        ftp.SetTypeBinary();
        ok = ok && ftp.Connect();
    }
};

void BM_FtpUpload50MB(benchmark::State& state) {
    Setup s;
    if (!s.ok) return state.SkipWithError("no loopback FTP server");
    for (auto _ : state)
        if (!s.ftp.PutFile(s.local.path() + "/big.bin", "big.bin")) state.SkipWithError("upload failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_FtpDownload50MB(benchmark::State& state) {
    Setup s;
    if (!s.ok || !s.ftp.PutFile(s.local.path() + "/big.bin", "big.bin"))
        return state.SkipWithError("no loopback FTP server");
    for (auto _ : state)
        if (!s.ftp.GetFile("big.bin", s.local.path() + "/back.bin")) state.SkipWithError("download failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}
} // namespace

BENCHMARK(BM_FtpUpload50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FtpDownload50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    return benchpages::runOffscreen(argc, argv);
}
