#pragma once
// One serial port (termios): blocking transfers bounded by the time-outs set
// at open. Port names "COM<n>" stand for /dev/ttyS<n-1>; any other name is
// a device path. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zorvik {

class CSerialPort {
public:
    enum Parity { NoParity = 0, OddParity = 1, EvenParity = 2 };
    enum StopBits { OneStopBit = 0, TwoStopBits = 2 };

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the port exclusively and sets it up; false when it cannot be
    // opened (the other set-up steps do not change the result).
    bool Open(const std::string& portName, int baudRate, int parity, int dataBits, int stopBits);
    // 115,200 baud, 8N1, hardware flow control, short time-outs.
    bool ConfigureFast();
    bool IsOpen() const { return fd_ >= 0; }
    bool Close();
    // Discards pending input and output first; the bytes written.
    size_t Write(const void* buffer, size_t count);
    // The bytes read; fewer when a time-out ends the read.
    size_t Read(void* buffer, size_t count);
    // flags[n-1] := 1 when COM<n> opens, for n = 1 to 256; the number opened.
    int ListPorts(uint8_t flags[256]);

    static std::string DevicePath(const std::string& portName);

private:
    int fd_ = -1;
    int intervalMs_ = 1000;     // longest pause between two bytes
    int readPerByteMs_ = 1000;  // read limit: per byte and constant
    int readConstantMs_ = 500;
    int writePerByteMs_ = 1;
    int writeConstantMs_ = 100;
};

}  // namespace Zorvik
