/*
 * Tests a delivered archive on a separate thread while the calling thread shows progress, runs
 * pending window events and passes on the run's cancel. The two threads share the latest progress,
 * under a mutex, and the cancel flag. Once the test has ended, its result becomes the CopyCheck.
 */
#include "engine/CopyVerification.h"

#include "process/RunContext.h"
#include "process/WorkProgressMeter.h"
#include "restore/ArchiveTest.h"
#include "restore/RestoreSet.h"

#include <chrono>
#include <future>
#include <mutex>

namespace corvellan {

CopyVerification::CopyVerification(RunContext& run) : m_run(run) {}

CopyCheck CopyVerification::verify(const QString& archivePath, const std::string& password)
{
    CopyCheck check;
    RestoreSet set;
    QString error;
    // A set that cannot be opened gives one fault, not a cancel, and no progress phase starts.
    if (!set.open({archivePath}, &error)) {
        check.faults << ShownAndLogged::data(error);
        return check;
    }
    WorkProgressMeter& meter = m_run.workProgress();
    meter.startPhase(static_cast<qint64>(set.totalBytes()));

    // The test runs on threads of its own; this thread keeps the windows alive and hears the cancel.
    std::mutex progressMutex;
    RestoreProgress latest;
    RestoreCancel cancel{false};
    // The locals captured by reference must be declared before this future: its destructor waits
    // for the thread, so they outlive it.
    std::future<ArchiveTestResult> test = std::async(std::launch::async, [&] {
        return testArchives(
            set, password, Threads,
            [&](const RestoreProgress& progress) {
                std::lock_guard lock(progressMutex);
                latest = progress;
            },
            &cancel);
    });
    while (test.wait_for(std::chrono::milliseconds(WorkProgressMeter::ShowIntervalMs)) !=
           std::future_status::ready) {
        RestoreProgress now;
        {
            std::lock_guard lock(progressMutex);
            now = latest;
        }
        meter.advance(now.entry, static_cast<qint64>(now.bytesDone));
        m_run.ui().processPendingEvents();
        // Only raises the flag; the loop still waits until the test returns.
        if (m_run.CopiaCancelada())
            cancel = true;
    }
    const ArchiveTestResult result = test.get();
    meter.finishPhase();

    check.cancelled = result.cancelled;
    check.entries = result.good;
    check.bytes = static_cast<qint64>(result.bytes);
    // Entry "a.txt" with message "bad CRC" becomes "a.txt: bad CRC"; a message already naming the
    // entry stays unchanged.
    for (const EntryProblem& problem : result.bad)
        check.faults << ShownAndLogged::data(problem.message.contains(problem.entry)
                                                 ? problem.message
                                                 : problem.entry + QStringLiteral(": ") + problem.message);
    check.good = !check.cancelled && check.faults.isEmpty();
    return check;
}

} // namespace corvellan
