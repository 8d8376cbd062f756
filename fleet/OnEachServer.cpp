/*
 * Runs one coroutine per server on an asio loop and starts another whenever one ends, so that no
 * more are in progress than the open-file limit allows. An exception from a job becomes a line of
 * that server's and the status ServerFailed. The blocking form owns its loop and holds its state
 * in locals, which the handlers use by reference until run() returns. The other form returns
 * before the work is done, so its handlers share ownership of the state.
 */
#include "OnEachServer.h"

#include "FileLimit.h"
#include "ServerAnswers.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace Fleet {

namespace {

using nlohmann::json;

// The last line of a server's complaints, without its prefix: why it failed.
std::string Reason(const std::string& complaints, const std::string& where)
{
    std::string last;
    std::istringstream lines(complaints);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    // Each prefix is cut at most once, the server's first: "a: bitmaskcalc: timed out" gives
    // "timed out", while "bitmaskcalc: a: timed out" keeps "a: timed out".
    for (const std::string& prefix : {where, std::string("bitmaskcalc: ")})
        if (last.starts_with(prefix))
            last.erase(0, prefix.size());
    return last;
}

// An exchange that throws (out of memory, say) is that server's failure.
int Ended(const Target& target, const Voice& voice, std::exception_ptr failure, int status)
{
    if (!failure)
        return status;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        voice.Err << ShownText(target.Shown) << ": " << ShownText(error.what()) << '\n';
    } catch (...) {
        voice.Err << ShownText(target.Shown) << ": the exchange failed\n";
    }
    // The status passed in is not used here: a coroutine that threw returned none, and asio hands
    // over a default value, 0.
    return ServerFailed;
}

// How many of count servers to ask at once within the limit on open files:
// each holds its turn file while it is asked, and 32 share a socket. Spare
// files stay for the event loop and for the servers' own files, which are
// read and written one at a time. Says why where it is fewer than all.
std::size_t AtOnce(std::size_t count)
{
    const std::optional<FileLimit> files = RaiseFileLimit();
    // With no limit known, nothing is held back.
    if (!files)
        return count;
    constexpr std::size_t spare = 16, sockets = 2;  // a socket beyond the 32s, for each address family
    // The sizes are unsigned, so each subtraction is guarded: without that, a full table would
    // wrap round to a huge number.
    const std::size_t free = files->Limit > files->Open ? files->Limit - files->Open : 0;
    const std::size_t usable = free > spare + sockets ? free - spare - sockets : 0;
    // Of every 33 files, 32 are turn files and one is their socket. With a limit of 256 and 10
    // open, 246 are free and 228 usable; 228 / 33 is 6, so 222 servers are asked at once.
    const std::size_t atOnce = usable - usable / 33;
    const std::string limit = "this process may have only " + std::to_string(files->Limit) +
                              " files open at once (ulimit -n), and " + std::to_string(files->Open) + " are open";
    if (atOnce == 0)
        std::cerr << "bitmaskcalc: " << limit << ": too few to ask a server. Raise the limit (ulimit -n 1024, say)"
                  << " and run it again; nothing was sent\n";
    else if (atOnce < count)
        std::cerr << "bitmaskcalc: asking " << atOnce << " servers at a time, of " << count << ": " << limit
                  << "; raise it to ask them all at once\n";
    return std::min(atOnce, count);
}

}  // namespace

int OnEachServer(const std::vector<Target>& targets, bool asJson, const ServerJob& job)
{
    const std::size_t count = targets.size();
    const std::size_t atOnce = AtOnce(count);
    if (atOnce == 0)
        return ServerFailed;
    asio::io_context loop;
    // A single server writes straight to the terminal, with no summary after it; its job gets no
    // record, even where asJson is set.
    if (count == 1) {
        int status = ServerFailed;
        const Target& target = targets.front();
        asio::co_spawn(loop, job(target, Terminal, nullptr), [&](std::exception_ptr failure, int done) {
            status = Ended(target, Terminal, failure, done);
        });
        loop.run();
        return status;
    }
    // Lines refers to the Out and Err beside it, so a Result must stay where it was made; hence
    // the unique_ptr for each. Status is empty until its server has ended.
    struct Result {
        std::ostringstream Out, Err;
        Voice Lines{Out, Err};
        json Record;
        std::optional<int> Status;
    };
    std::vector<std::unique_ptr<Result>> results;
    std::size_t shown = 0;
    // Stops at the first server still running. If servers 0, 1 and 2 end in the order 2, 0, 1, the
    // calls print nothing, then 0, then 1 and 2.
    const auto showReady = [&] {
        for (; shown < count && results[shown]->Status; ++shown)
            std::cout << results[shown]->Out.str() << std::flush, std::cerr << results[shown]->Err.str() << std::flush;
    };
    for (std::size_t i = 0; i < count; ++i)
        results.push_back(std::make_unique<Result>());
    // The first atOnce at once; each that ends lets the next one start.
    std::size_t started = 0;
    // The handler calls this function again through its reference, but copies i, which is gone
    // once this call returns.
    std::function<void()> startNext = [&] {
        const std::size_t i = started++;
        Result& result = *results[i];
        asio::co_spawn(loop, job(targets[i], result.Lines, asJson ? &result.Record : nullptr),
                       [&, i](std::exception_ptr failure, int status) {
                           // Set before showReady, which takes a server with a status as finished
                           // and prints its lines; Ended may still add one to them.
                           results[i]->Status = Ended(targets[i], results[i]->Lines, failure, status);
                           showReady();
                           if (started < count)
                               startNext();
                       });
    };
    while (started < atOnce)
        startNext();
    loop.run();
    int worst = Done;
    json records = json::array();
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < count; ++i) {
        const Target& target = targets[i];
        const Result& result = *results[i];
        // A server whose handler never ran counts as failed.
        const int status = result.Status.value_or(ServerFailed);
        worst = std::max(worst, status);
        std::string reason;
        // Only ServerFailed puts a server among the failed; another status can still raise the
        // exit status.
        if (status == ServerFailed) {
            reason = Reason(result.Err.str(), ShownText(target.Shown) + ": ");
            failed.push_back(ShownText(target.Shown) + " (" + reason + ")");
        }
        // A job that left its record null is still listed, by name and reason; a record it did
        // fill is kept, even if it then failed.
        if (asJson)
            records.push_back(result.Record.is_null() ? json{{"server", target.Shown}, {"failure", reason}} : result.Record);
    }
    // Outside text may hold any bytes: never let it stop the output.
    if (asJson)
        std::cout << json{{"servers", records}}.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    std::cerr << count - failed.size() << " of " << count << " servers done";
    if (!failed.empty()) {
        std::cerr << "; failed: ";
        for (std::size_t i = 0; i < failed.size(); ++i)
            std::cerr << (i ? ", " : "") << failed[i];
    }
    std::cerr << '\n';
    return worst;
}

void StartOnEachServer(asio::io_context& loop, std::shared_ptr<const std::vector<Target>> targets, bool asJson,
                       ServerJob job, std::function<void(ServerEnded)> ended)
{
    // Owned by the handlers together: the job is given references into Targets, which must outlast
    // the caller's own pointer.
    struct Run {
        std::shared_ptr<const std::vector<Target>> Targets;
        ServerJob Job;
        std::function<void(ServerEnded)> Ended;
        bool Json = false;
        std::size_t Started = 0;
    };
    struct Lines {
        std::ostringstream Out, Err;
        Fleet::Voice Said{Out, Err};
        json Record;
    };
    auto run = std::make_shared<Run>(Run{std::move(targets), std::move(job), std::move(ended), asJson});
    const std::size_t count = run->Targets->size();
    // With no targets, AtOnce is not asked, so it prints no complaint, and ended is never called.
    const std::size_t atOnce = count == 0 ? 0 : AtOnce(count);
    // Here ended is called for each server before this function returns, not from the loop.
    if (count > 0 && atOnce == 0)
        for (std::size_t i = 0; i < count; ++i)
            run->Ended({i, ServerFailed, "", "bitmaskcalc: too few files may be open at once to ask a server\n", {}});
    // Each that ends lets the next one start; the run lives as long as a server of it is asked.
    const auto startNext = std::make_shared<std::function<void()>>();
    *startNext = [&loop, run, weakNext = std::weak_ptr(startNext)] {
        const std::size_t i = run->Started++;
        const Target& target = (*run->Targets)[i];
        auto lines = std::make_shared<Lines>();
        // The function holds itself only weakly, since a strong pointer would be a cycle that is
        // never freed. Each pending handler holds it strongly, so it lives until the last one is
        // done.
        asio::co_spawn(loop, run->Job(target, lines->Said, run->Json ? &lines->Record : nullptr),
                       [run, lines, i, next = weakNext.lock()](std::exception_ptr failure, int status) {
                           const Target& ended = (*run->Targets)[i];
                           // Ended may write to Err, so it must come before the lines are copied
                           // out below.
                           status = Ended(ended, lines->Said, failure, status);
                           run->Ended({i, status, lines->Out.str(), lines->Err.str(), std::move(lines->Record)});
                           if (run->Started < run->Targets->size() && next)
                               (*next)();
                       });
    };
    // AtOnce returns at most count, so these first calls stay within Targets.
    for (std::size_t i = 0; i < atOnce; ++i)
        (*startNext)();
}

std::string WhyFailed(const std::string& complaints, const Target& target)
{
    return Reason(complaints, ShownText(target.Shown) + ": ");
}

// The coroutine keeps its own copy of error, but only references to target and voice: both must
// live until it has finished.
asio::awaitable<int> FailedBefore(std::string error, const Target& target, const Voice& voice)
{
    voice.Err << ShownText(target.Shown) << ": " << error << '\n';
    co_return ServerFailed;
}

}  // namespace Fleet
