#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Makes indexes a document lacks on a connection and a thread of its own, while the program goes on
// with the document through its own connection. Each index is a transaction of its own. The program
// goes first: when it waits for the document's lock, the index under way is rolled back and begun
// again once the program has left the lock alone for a while; its reads wait only for the commit of
// an index. Stopped, the index under way is rolled back and what is left is made at the next open; a
// failure leaves it the same way.
class CIndexBuilder {
public:
    CIndexBuilder() = default;
    ~CIndexBuilder();
    CIndexBuilder(const CIndexBuilder&) = delete;
    CIndexBuilder& operator=(const CIndexBuilder&) = delete;

    // Starts making the indexes of the statements, in their order, in the document at path keyed with
    // password (none for the empty one). A build under way is stopped first.
    void Start(const std::string& path, const char* password, std::vector<std::string> statements);
    // Stops the build and returns once its connection is closed.
    void Stop();
    // Returns once every index is made (or the build failed), letting the windows repaint meanwhile;
    // false when there was no build to wait for.
    bool Finish();
    bool IsRunning() const { return m_thread.joinable() && !m_ended; }

private:
    void Run(std::string path, std::string password, std::vector<std::string> statements);
    void Ended(std::string& password);
    // Waits until the program has not waited for the document's lock for a while; false on a stop.
    bool WaitForQuiet();
    static int OnStep(void* self);

    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_ended = false;
    // The program's lock waits (SqlDb::LockWaits) when the index under way was begun: one more, and
    // the builder gives way.
    std::atomic<long long> m_lockWaitsSeen = 0;
};
