// XpsConnectPipeClient: the reader's end of a pipe, for the programs that
// stand in for the pipe's reader.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "pipe_path.h"
#include "security/file_system_identity.h"
#include "win/pipes.h"
#include "win/winbase.h"

BOOL XpsConnectPipeClient(LPCWSTR pipeName, int* socketDescriptor) {
    if (!socketDescriptor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *socketDescriptor = -1;
    std::string path;
    try {
        const DWORD error = xps::pipes::SocketPathForPipeName(
            pipeName, xps::security::CurrentFileSystemUser(), path);
        if (error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int result;
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        close(fd);
        SetLastError(error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED
                     : error == EAGAIN                 ? ERROR_PIPE_BUSY
                                                       : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    *socketDescriptor = fd;
    return TRUE;
}
