#include "strip/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace morvane::strip {

WorkerPool::WorkerPool(unsigned threads)
{
    m_workers.reserve(threads);
    for (unsigned worker = 0; worker < threads; ++worker) {
        try {
            m_workers.emplace_back([this, worker] { work(worker); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are do the work
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void WorkerPool::work(unsigned worker)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_queue.front().job);
        m_queue.pop_front();
        ++m_busy;
        lock.unlock();
        job(worker);
        lock.lock();
        --m_busy;
        if (m_queue.empty() && m_busy == 0)
            m_changed.notify_all();  // a caller may wait for that
    }
}

WorkerPool::Ticket WorkerPool::add(Job job, Place place)
{
    Ticket ticket = 0;
    {
        std::lock_guard lock(m_lock);
        ticket = m_nextTicket++;
        if (place == Place::First)
            m_queue.push_front({ticket, std::move(job)});
        else
            m_queue.push_back({ticket, std::move(job)});
    }
    m_changed.notify_all();
    return ticket;
}

std::deque<WorkerPool::Queued>::iterator WorkerPool::find(Ticket ticket)
{
    return std::find_if(m_queue.begin(), m_queue.end(),
                        [ticket](const Queued& queued) { return queued.ticket == ticket; });
}

bool WorkerPool::moveFirst(Ticket ticket)
{
    std::lock_guard lock(m_lock);
    const auto queued = find(ticket);
    if (queued == m_queue.end())
        return false;
    Queued job = std::move(*queued);
    m_queue.erase(queued);
    m_queue.push_front(std::move(job));
    return true;
}

bool WorkerPool::drop(Ticket ticket)
{
    std::lock_guard lock(m_lock);
    const auto queued = find(ticket);
    if (queued == m_queue.end())
        return false;
    m_queue.erase(queued);
    return true;
}

void WorkerPool::forEachIndex(std::size_t count, const std::function<void(std::size_t, unsigned)>& job)
{
    // One job per worker, each taking the next index until none is left: a
    // million files cost a counter, not a million queued jobs.
    std::atomic<std::size_t> next{0};
    const auto takeIndices = [&next, count, &job](unsigned worker) {
        for (std::size_t index = next++; index < count; index = next++)
            job(index, worker);
    };
    const unsigned jobs = std::max(1u, unsigned(std::min<std::size_t>(workerCount(), count)));
    for (unsigned i = 0; i < jobs; ++i)
        add(takeIndices);
    waitUntilDone();
}

void WorkerPool::waitUntilDone()
{
    std::unique_lock lock(m_lock);
    if (m_workers.empty()) {
        while (!m_queue.empty()) {
            Job job = std::move(m_queue.front().job);
            m_queue.pop_front();
            lock.unlock();
            job(0);
            lock.lock();
        }
        return;
    }
    m_changed.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}

}  // namespace morvane::strip
