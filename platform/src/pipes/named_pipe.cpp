// The server's end of a named pipe on a Unix domain stream socket.
#include "named_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "event_object.h"
#include "win/winbase.h"

namespace xps::pipes {
namespace {

// How often a flush looks whether the client has read everything; the kernel
// has no wake-up for "the peer consumed the data".
constexpr int kFlushPollMilliseconds = 2;
constexpr int kListenBacklog = 8;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the name's lock file. The lock is what makes a name busy: a socket file
// whose lock nobody holds was left by a server that is gone. A lock file that
// was removed or replaced between open and flock is taken again.
DWORD LockName(const std::string& lockPath, bool firstInstance, int& lockFd) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return ERROR_ACCESS_DENIED;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            if (error == EWOULDBLOCK) return firstInstance ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY;
            return ERROR_ACCESS_DENIED;
        }
        struct stat held {}, named {};
        if (fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 && SameFile(held, named)) {
            lockFd = fd;
            return ERROR_SUCCESS;
        }
        close(fd);
    }
    return ERROR_ACCESS_DENIED;
}

// Only the pipe's owner and root may be its client.
bool PeerAllowed(int fd, uid_t owner) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == owner || credentials.uid == 0;
}

}  // namespace

DWORD NamedPipe::Create(const std::string& socketPath, uid_t owner, bool overlapped,
                        bool firstInstance, std::shared_ptr<NamedPipe>& pipe) {
    std::shared_ptr<NamedPipe> made(new NamedPipe());
    made->path_ = socketPath;
    made->lockPath_ = socketPath + ".lock";
    made->owner_ = owner;
    made->overlapped_ = overlapped;

    const DWORD locked = LockName(made->lockPath_, firstInstance, made->lockFd_);
    if (locked != ERROR_SUCCESS) return locked;

    struct stat existing {};
    if (lstat(socketPath.c_str(), &existing) == 0) {
        // Only a socket is ours to replace; anything else at the path is refused.
        if (!S_ISSOCK(existing.st_mode)) return ERROR_ACCESS_DENIED;
        if (unlink(socketPath.c_str()) != 0) return ERROR_ACCESS_DENIED;
    }

    made->listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (made->listenFd_ < 0) return ERROR_NOT_ENOUGH_MEMORY;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof(address.sun_path)) return ERROR_INVALID_NAME;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (bind(made->listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return ERROR_ACCESS_DENIED;
    struct stat bound {};
    if (lstat(socketPath.c_str(), &bound) != 0) return ERROR_ACCESS_DENIED;
    made->socketDevice_ = bound.st_dev;
    made->socketInode_ = bound.st_ino;
    if (chmod(socketPath.c_str(), 0600) != 0) return ERROR_ACCESS_DENIED;
    if (listen(made->listenFd_, kListenBacklog) != 0) return ERROR_ACCESS_DENIED;
    pipe = std::move(made);
    return ERROR_SUCCESS;
}

NamedPipe::~NamedPipe() {
    {
        std::unique_lock lock(mutex_);
        StopOperation(lock);
        for (int fd : flushCancelFds_) WakeDescriptor(fd);
        ended_.wait(lock, [this] { return flushCancelFds_.empty(); });
    }
    if (clientFd_ >= 0) close(clientFd_);
    if (listenFd_ >= 0) close(listenFd_);
    struct stat named {};
    if (socketInode_ != 0 && lstat(path_.c_str(), &named) == 0 && named.st_dev == socketDevice_ &&
        named.st_ino == socketInode_)
        unlink(path_.c_str());
    if (lockFd_ >= 0) {
        struct stat held {};
        if (fstat(lockFd_, &held) == 0 && lstat(lockPath_.c_str(), &named) == 0 &&
            SameFile(held, named))
            unlink(lockPath_.c_str());
        close(lockFd_);
    }
}

BOOL NamedPipe::Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

void NamedPipe::WakeDescriptor(int fd) {
    if (fd < 0) return;
    const std::uint64_t one = 1;
    // An eventfd write of 1 fails only when the counter would overflow, and
    // then the descriptor is readable already.
    [[maybe_unused]] const ssize_t ignored = write(fd, &one, sizeof(one));
}

BOOL NamedPipe::Connect(OVERLAPPED* overlapped) {
    std::unique_lock lock(mutex_);
    if (link_ == Link::Connected) return Fail(ERROR_PIPE_CONNECTED);
    if (hasOperation_ && op_.pending) return Fail(ERROR_PIPE_BUSY);
    // A client that is already waiting is taken at once.
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (PeerAllowed(fd, owner_)) {
                clientFd_ = fd;
                clientGone_ = false;
                link_ = Link::Connected;
                return Fail(ERROR_PIPE_CONNECTED);
            }
            close(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return Fail(ERROR_BAD_PIPE);
    }
    return StartOperation(lock, Kind::Connect, overlapped_ ? overlapped : nullptr, nullptr, 0, 0, nullptr);
}

BOOL NamedPipe::Write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
    const bool background = overlapped_ && overlapped;
    if ((!buffer && size != 0) || (!written && !background)) return Fail(ERROR_INVALID_PARAMETER);
    if (written) *written = 0;
    std::unique_lock lock(mutex_);
    if (link_ == Link::Listening) return Fail(ERROR_PIPE_LISTENING);
    if (link_ == Link::Disconnected) return Fail(ERROR_PIPE_NOT_CONNECTED);
    if (clientGone_) return Fail(ERROR_NO_DATA);
    if (hasOperation_ && op_.pending) return Fail(ERROR_PIPE_BUSY);

    // As much as the socket takes now; only the rest runs in the background.
    const auto* data = static_cast<const BYTE*>(buffer);
    DWORD sent = 0;
    while (sent < size) {
        const ssize_t n = send(clientFd_, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        clientGone_ = true;
        return Fail(ERROR_NO_DATA);
    }
    if (sent == size) {
        HANDLE event = nullptr;
        if (background) {
            ReapOperation();
            op_.overlapped = overlapped;
            op_.kind = Kind::Write;
            op_.pending = false;
            op_.error = ERROR_SUCCESS;
            op_.transferred = size;
            op_.event = overlapped->hEvent;
            hasOperation_ = true;
            overlapped->Internal = ERROR_SUCCESS;
            overlapped->InternalHigh = size;
            event = overlapped->hEvent;
        }
        if (written) *written = size;
        lock.unlock();
        if (event) SignalEventHandle(event);
        return TRUE;
    }

    return StartOperation(lock, Kind::Write, background ? overlapped : nullptr, data, size, sent, written);
}

BOOL NamedPipe::StartOperation(std::unique_lock<std::mutex>& lock, Kind kind, OVERLAPPED* overlapped,
                               const BYTE* data, DWORD size, DWORD alreadySent, DWORD* transferred) {
    const DWORD begun = BeginOperation(kind, overlapped);
    if (begun != ERROR_SUCCESS) return Fail(begun);
    if (overlapped) {
        try {
            // Workers only wait on and move bytes through sockets: the file-system
            // identity they start with (an impersonating caller's) plays no part.
            op_.worker = std::thread([this, data, size, alreadySent] { RunOperation(data, size, alreadySent); });
        } catch (...) {
            op_.pending = false;
            op_.error = ERROR_NOT_ENOUGH_MEMORY;
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        return Fail(ERROR_IO_PENDING);
    }
    lock.unlock();
    RunOperation(data, size, alreadySent);
    lock.lock();
    const DWORD error = op_.error;
    if (transferred) *transferred = op_.transferred;
    ReapOperation();
    hasOperation_ = false;
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

DWORD NamedPipe::BeginOperation(Kind kind, OVERLAPPED* overlapped) {
    ReapOperation();
    const int cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd < 0) return ERROR_NOT_ENOUGH_MEMORY;
    op_.overlapped = overlapped;
    op_.kind = kind;
    op_.pending = true;
    op_.error = ERROR_IO_PENDING;
    op_.transferred = 0;
    op_.cancelFd = cancelFd;
    op_.event = overlapped ? overlapped->hEvent : nullptr;
    hasOperation_ = true;
    if (overlapped) {
        overlapped->Internal = STATUS_PENDING;
        overlapped->InternalHigh = 0;
    }
    return ERROR_SUCCESS;
}

void NamedPipe::RunOperation(const BYTE* data, DWORD size, DWORD alreadySent) {
    int cancelFd = -1;
    int fd = -1;
    Kind kind = Kind::Write;
    {
        std::lock_guard lock(mutex_);
        cancelFd = op_.cancelFd;
        fd = clientFd_;
        kind = op_.kind;
    }
    DWORD transferred = alreadySent;
    const DWORD error = kind == Kind::Connect ? AcceptClient(cancelFd)
                                              : SendAll(fd, data, size, cancelFd, transferred);
    FinishOperation(error, transferred);
}

DWORD NamedPipe::AcceptClient(int cancelFd) {
    for (;;) {
        pollfd waits[2] = {{listenFd_, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return ERROR_BAD_PIPE;
        }
        if (waits[1].revents & POLLIN) return ERROR_OPERATION_ABORTED;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                continue;
            return ERROR_BAD_PIPE;
        }
        if (!PeerAllowed(fd, owner_)) {
            close(fd);
            continue;
        }
        std::lock_guard lock(mutex_);
        clientFd_ = fd;
        clientGone_ = false;
        link_ = Link::Connected;
        return ERROR_SUCCESS;
    }
}

DWORD NamedPipe::SendAll(int fd, const BYTE* data, DWORD size, int cancelFd, DWORD& sent) {
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waits[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
            if (poll(waits, 2, -1) < 0 && errno != EINTR) return ERROR_BAD_PIPE;
            if (waits[1].revents & POLLIN) return ERROR_OPERATION_ABORTED;
            continue;
        }
        std::lock_guard lock(mutex_);
        clientGone_ = true;
        return ERROR_NO_DATA;
    }
    return ERROR_SUCCESS;
}

void NamedPipe::FinishOperation(DWORD error, DWORD transferred) {
    HANDLE event = nullptr;
    {
        std::lock_guard lock(mutex_);
        op_.error = error;
        op_.transferred = transferred;
        op_.pending = false;
        event = op_.event;
    }
    ended_.notify_all();
    // After the end is recorded, so a waiter woken by the event finds it.
    if (event) SignalEventHandle(event);
}

void NamedPipe::ReapOperation() {
    if (op_.pending) return;
    if (op_.worker.joinable()) op_.worker.join();
    if (op_.cancelFd >= 0) {
        close(op_.cancelFd);
        op_.cancelFd = -1;
    }
}

void NamedPipe::StopOperation(std::unique_lock<std::mutex>& lock) {
    if (hasOperation_ && op_.pending) {
        WakeDescriptor(op_.cancelFd);
        ended_.wait(lock, [this] { return !op_.pending; });
    }
    ReapOperation();
}

BOOL NamedPipe::Result(OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
    std::unique_lock lock(mutex_);
    if (!overlapped || !hasOperation_ || op_.overlapped != overlapped)
        return Fail(ERROR_INVALID_PARAMETER);
    if (op_.pending) {
        if (!wait) return Fail(ERROR_IO_INCOMPLETE);
        ended_.wait(lock, [this] { return !op_.pending; });
    }
    ReapOperation();
    overlapped->Internal = op_.error;
    overlapped->InternalHigh = op_.transferred;
    if (transferred) *transferred = op_.transferred;
    return op_.error == ERROR_SUCCESS ? TRUE : Fail(op_.error);
}

BOOL NamedPipe::Cancel(OVERLAPPED* overlapped) {
    std::lock_guard lock(mutex_);
    bool found = false;
    if (hasOperation_ && op_.pending && (!overlapped || op_.overlapped == overlapped)) {
        WakeDescriptor(op_.cancelFd);
        found = true;
    }
    for (int fd : flushCancelFds_) {
        WakeDescriptor(fd);
        found = true;
    }
    return found ? TRUE : Fail(ERROR_NOT_FOUND);
}

BOOL NamedPipe::Flush() {
    int fd = -1;
    int cancelFd = -1;
    {
        std::lock_guard lock(mutex_);
        if (link_ == Link::Listening) return Fail(ERROR_PIPE_LISTENING);
        if (link_ == Link::Disconnected) return Fail(ERROR_PIPE_NOT_CONNECTED);
        if (clientGone_) return Fail(ERROR_BROKEN_PIPE);
        cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (cancelFd < 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        try {
            flushCancelFds_.push_back(cancelFd);
        } catch (...) {
            close(cancelFd);
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        fd = clientFd_;
    }
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        // A client that closed its end has dropped whatever it had not read.
        pollfd waits[2] = {{fd, 0, 0}, {cancelFd, POLLIN, 0}};
        if (poll(waits, 2, 0) < 0 && errno != EINTR) {
            error = ERROR_BAD_PIPE;
            break;
        }
        if (waits[1].revents & POLLIN) {
            error = ERROR_OPERATION_ABORTED;
            break;
        }
        if (waits[0].revents & (POLLHUP | POLLERR)) {
            error = ERROR_BROKEN_PIPE;
            break;
        }
        int unread = 0;
        if (ioctl(fd, SIOCOUTQ, &unread) != 0) {
            error = ERROR_BAD_PIPE;
            break;
        }
        if (unread == 0) break;
        if (poll(waits, 2, kFlushPollMilliseconds) < 0 && errno != EINTR) {
            error = ERROR_BAD_PIPE;
            break;
        }
    }
    {
        std::lock_guard lock(mutex_);
        flushCancelFds_.erase(std::find(flushCancelFds_.begin(), flushCancelFds_.end(), cancelFd));
        close(cancelFd);
        if (error == ERROR_BROKEN_PIPE) clientGone_ = true;
    }
    ended_.notify_all();
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL NamedPipe::Disconnect() {
    std::unique_lock lock(mutex_);
    if (link_ != Link::Connected) return Fail(ERROR_PIPE_NOT_CONNECTED);
    StopOperation(lock);
    for (int fd : flushCancelFds_) WakeDescriptor(fd);
    ended_.wait(lock, [this] { return flushCancelFds_.empty(); });
    close(clientFd_);
    clientFd_ = -1;
    clientGone_ = false;
    link_ = Link::Disconnected;
    return TRUE;
}

}  // namespace xps::pipes
