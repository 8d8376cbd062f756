#pragma once

#include "Aside.h"

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace Fleet {

// work() run beside the event loop, on a thread of its own: a call that
// waits on another machine (a far file over ssh) holds back no other
// server meanwhile. The loop is kept running until it is done.
template <class Work>
asio::awaitable<std::invoke_result_t<Work>> OffLoop(Work work)
{
    using Result = std::invoke_result_t<Work>;
    const asio::any_io_executor executor = co_await asio::this_coro::executor;
    co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(Result)>(
        [executor, work = std::move(work)](auto handler) mutable {
            auto kept = asio::prefer(executor, asio::execution::outstanding_work.tracked);
            auto waiting = std::make_shared<decltype(handler)>(std::move(handler));
            RunAside([kept, waiting, work = std::move(work)]() mutable {
                auto result = std::make_shared<Result>(work());
                asio::post(kept, [waiting, result] { (*waiting)(std::move(*result)); });
            });
        },
        asio::use_awaitable);
}

}  // namespace Fleet
