// The server's end of one named pipe: a listening Unix domain socket bound at
// the pipe's socket path, at most one connected client, and at most one
// operation (connect or write) in the background at a time.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win/pipes.h"

namespace xps::pipes {

class NamedPipe {
public:
    // Binds the pipe at socketPath for `owner`; ERROR_SUCCESS or the error to report.
    static DWORD Create(const std::string& socketPath, uid_t owner, bool overlapped,
                        bool firstInstance, std::shared_ptr<NamedPipe>& pipe);

    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;
    // Cancels and waits for what runs, closes the sockets and removes the
    // socket file (when it is still the one this pipe bound).
    ~NamedPipe();

    BOOL Connect(OVERLAPPED* overlapped);
    BOOL Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped);
    BOOL Result(OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);
    BOOL Cancel(OVERLAPPED* overlapped);
    BOOL Flush();
    BOOL Disconnect();

private:
    enum class Link { Listening, Connected, Disconnected };
    enum class Kind { Connect, Write };

    // One operation: its OVERLAPPED (null when synchronous), its wake-up
    // descriptor for cancels, and how it ended.
    struct Operation {
        OVERLAPPED* overlapped = nullptr;
        Kind kind = Kind::Write;
        bool pending = false;
        DWORD error = ERROR_SUCCESS;
        DWORD transferred = 0;
        HANDLE event = nullptr;  // taken when the operation starts
        int cancelFd = -1;
        std::thread worker;
    };

    NamedPipe() = default;

    // Starts an operation; the caller holds mutex_.
    DWORD BeginOperation(Kind kind, OVERLAPPED* overlapped);
    // Begins an operation and runs it: on a worker when `overlapped` is set
    // (FALSE with ERROR_IO_PENDING), else here with the lock released while
    // it runs, its byte count to `transferred` (when not null).
    BOOL StartOperation(std::unique_lock<std::mutex>& lock, Kind kind, OVERLAPPED* overlapped, const BYTE* data,
                        DWORD size, DWORD alreadySent, DWORD* transferred);
    // Runs the body of the current operation (the write from byte alreadySent
    // on) and records its end.
    void RunOperation(const BYTE* data, DWORD size, DWORD alreadySent);
    DWORD AcceptClient(int cancelFd);
    DWORD SendAll(int fd, const BYTE* data, DWORD size, int cancelFd, DWORD& sent);
    void FinishOperation(DWORD error, DWORD transferred);
    // Joins an ended worker and closes its descriptor; the caller holds mutex_.
    void ReapOperation();
    // Cancels and waits for the running operation; the caller holds the lock.
    void StopOperation(std::unique_lock<std::mutex>& lock);
    static void WakeDescriptor(int fd);
    BOOL Fail(DWORD error);

    std::string path_;
    std::string lockPath_;
    uid_t owner_ = 0;
    bool overlapped_ = false;
    int listenFd_ = -1;
    int lockFd_ = -1;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;

    std::mutex mutex_;
    std::condition_variable ended_;
    Link link_ = Link::Listening;
    int clientFd_ = -1;
    bool clientGone_ = false;
    Operation op_;
    bool hasOperation_ = false;
    std::vector<int> flushCancelFds_;  // of FlushFileBuffers calls blocked now
};

}  // namespace xps::pipes
