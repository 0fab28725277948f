/*
 * Drives a serial port through a non-blocking descriptor and bounds each transfer with poll and a
 * deadline. Open sets the line up raw and resets the time-outs; ConfigureFast, called after it,
 * replaces both with a faster set. Write and Read work out their deadline from those time-outs and
 * the byte count, then move what the driver takes or has and wait for more. They return the count
 * moved so far, so a short count is how a time-out or an error shows.
 */
#include "control/zorvik/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace Zorvik {
namespace {

speed_t SpeedOf(int baudRate) {
    switch (baudRate) {
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        // An unlisted rate falls back to 9600 baud instead of failing.
        default:
            return B9600;
    }
}

tcflag_t SizeOf(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

int Remaining(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative time-out as waiting without end.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

std::string CSerialPort::DevicePath(const std::string& portName) {
    if (portName.size() > 3 && portName.compare(0, 3, "COM") == 0 &&
        portName.find_first_not_of("0123456789", 3) == std::string::npos) {
        // COM1 becomes /dev/ttyS0. COM0 has no counterpart and gives an empty path, which Open
        // refuses.
        int n = std::stoi(portName.substr(3));
        return n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : std::string();
    }
    return portName;
}

bool CSerialPort::Open(const std::string& portName, int baudRate, int parity, int dataBits, int stopBits) {
    Close();
    std::string path = DevicePath(portName);
    // O_NONBLOCK keeps the open from waiting for a carrier and makes read and write return at
    // once, so that poll alone does the waiting. O_NOCTTY keeps the port from becoming the
    // process's controlling terminal.
    int fd = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    termios tty{};
    // TIOCEXCL makes later opens of the port by ordinary processes fail. fd_ is set only after
    // these tests, so a refused device leaves the object closed.
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tty) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    // This resets character size and parity, so it must come before the flags chosen below.
    cfmakeraw(&tty);
    cfsetispeed(&tty, SpeedOf(baudRate));
    cfsetospeed(&tty, SpeedOf(baudRate));
    // The old size, parity, stop and flow bits are cleared first, as the new ones are only or-ed
    // in. CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    tty.c_cflag = (tty.c_cflag & ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS)) | SizeOf(dataBits) | CREAD | CLOCAL;
    if (parity == OddParity)
        tty.c_cflag |= PARENB | PARODD;
    else if (parity == EvenParity)
        tty.c_cflag |= PARENB;
    if (parity != NoParity) tty.c_iflag |= INPCK;
    if (stopBits == TwoStopBits) tty.c_cflag |= CSTOPB;
    tty.c_iflag &= ~(IXON | IXOFF | IXANY);
    tcsetattr(fd, TCSANOW, &tty);
    intervalMs_ = 1000;
    readPerByteMs_ = 1000;
    readConstantMs_ = 500;
    writePerByteMs_ = 1;
    writeConstantMs_ = 100;
    tcflush(fd, TCIOFLUSH);
    return true;
}

// Needs an open port. The time-outs set here last until the next Open, which puts its own back.
bool CSerialPort::ConfigureFast() {
    termios tty{};
    if (fd_ < 0 || tcgetattr(fd_, &tty) != 0) return false;
    cfsetispeed(&tty, B115200);
    cfsetospeed(&tty, B115200);
    tty.c_cflag = (tty.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8 | CRTSCTS;
    tty.c_iflag &= ~(IXON | IXOFF | IXANY);
    tcsetattr(fd_, TCSANOW, &tty);
    intervalMs_ = 10;
    readPerByteMs_ = 20;
    readConstantMs_ = 100;
    writePerByteMs_ = 100;
    writeConstantMs_ = 5000;
    return true;
}

bool CSerialPort::Close() {
    // A port never opened closes nothing (descriptor 0 is the host's input).
    if (fd_ < 0) return false;
    // Drops bytes still waiting in either direction, including those Write handed over but the
    // line has not yet sent.
    tcflush(fd_, TCIOFLUSH);
    bool closed = close(fd_) == 0;
    fd_ = -1;
    return closed;
}

size_t CSerialPort::Write(const void* buffer, size_t count) {
    if (fd_ < 0) return 0;
    // Received bytes not yet read are lost here, so an answer must be read before the next Write.
    tcflush(fd_, TCIOFLUSH);
    // After Open, 50 bytes get 100 + 1 * 50 = 150 ms; after ConfigureFast, 5000 + 100 * 50 = 10000
    // ms.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(writeConstantMs_ + static_cast<int64_t>(writePerByteMs_) * count);
    const char* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t put = write(fd_, bytes + done, count - done);
        if (put > 0) {
            done += static_cast<size_t>(put);
            continue;
        }
        // A full driver buffer or an interrupting signal leads to the wait below; other errors end
        // the transfer.
        if (put < 0 && errno != EAGAIN && errno != EINTR) break;
        pollfd watch{fd_, POLLOUT, 0};
        int left = Remaining(deadline);
        if (left == 0 || poll(&watch, 1, left) <= 0) break;
    }
    return done;
}

size_t CSerialPort::Read(void* buffer, size_t count) {
    if (fd_ < 0) return 0;
    // The limit covers the whole call: after Open, 10 bytes get 500 + 1000 * 10 = 10500 ms.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(readConstantMs_ + static_cast<int64_t>(readPerByteMs_) * count);
    char* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(fd_, bytes + done, count - done);
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) break;
        // After the first byte a pause longer than the interval ends the read.
        int wait = Remaining(deadline);
        // The first byte may take the whole limit; later waits are cut to the interval but never
        // go past the deadline.
        if (done > 0 && intervalMs_ < wait) wait = intervalMs_;
        pollfd watch{fd_, POLLIN, 0};
        if (wait == 0 || poll(&watch, 1, wait) <= 0) break;
    }
    return done;
}

int CSerialPort::ListPorts(uint8_t flags[256]) {
    int opened = 0;
    for (int n = 1; n <= 256; ++n) {
        // A new object for each number leaves this object's own port alone, and its destructor
        // closes the port before the next try. Each port that opens is really set to 9600 baud,
        // 8N1.
        CSerialPort probe;
        bool ok = probe.Open("COM" + std::to_string(n), 9600, NoParity, 8, OneStopBit);
        flags[n - 1] = ok ? 1 : 0;
        opened += ok ? 1 : 0;
    }
    return opened;
}

}  // namespace Zorvik
