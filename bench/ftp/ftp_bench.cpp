// Uploads one file to an FTP site the way a run does (same client, same progress handling with the
// window updates going nowhere) and prints the seconds it took. Driven by ftp/run.sh.
#include "remote/FtpClient.h"
#include "remote/FtpTransferProgress.h"
#include "support/RecordingUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace corvellan;

namespace {

/// The run's port with the window updates going nowhere, but the events of the transfer handled.
class SilentUi : public test::RecordingUi
{
public:
    void processPendingEvents() override { QCoreApplication::processEvents(); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: corvellan_bench_ftp HOST PORT USER PASSWORD FILE\n");
        return 2;
    }
    SilentUi ui;
    FtpTransferProgress progress(
        ui, [] { return false; }, true, true);
    FtpClient client(FtpAccount{args.at(1), args.at(2).toInt(), args.at(3), args.at(4)}, &progress);
    QElapsedTimer timer;
    timer.start();
    if (!client.logOn())
        return 1;
    progress.begin(QFileInfo(args.at(5)).size());
    if (!client.upload(args.at(5), QString(),
                       QFileInfo(args.at(5)).fileName() + QStringLiteral(".corvellan"))) {
        std::fprintf(stderr, "%s\n", qPrintable(client.lastError()));
        return 1;
    }
    client.logOff();
    std::printf("%.3f\n", double(timer.nsecsElapsed()) / 1e9);
    return 0;
}
