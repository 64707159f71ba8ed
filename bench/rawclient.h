#pragma once
// A plain blocking TCP client on the loopback, for the benchmarks of the
// SCPI servers: it runs on a thread of its own, while the benchmark's thread
// runs the server's event loop.

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A blocking TCP client of a SCPI server on the loopback.
class TRawClient {
public:
    explicit TRawClient(quint16 Port) : FFd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_port = htons(Port);
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FConnected = connect(FFd, reinterpret_cast<sockaddr *>(&Address), sizeof Address) == 0;
    }
    ~TRawClient() { close(FFd); }
    TRawClient(const TRawClient &) = delete;
    TRawClient &operator=(const TRawClient &) = delete;

    bool Connected() const { return FConnected; }

    bool Send(const QByteArray &Bytes)
    {
        for (qsizetype Sent = 0; Sent < Bytes.size();) {
            const ssize_t Now = send(FFd, Bytes.constData() + Sent,
                                     static_cast<size_t>(Bytes.size() - Sent), MSG_NOSIGNAL);
            if (Now <= 0)
                return false;
            Sent += Now;
        }
        return true;
    }

    // The next line without its newline; false at the end of the stream.
    bool ReadLine(std::string &Line)
    {
        for (;;) {
            const size_t End = FBuffer.find('\n');
            if (End != std::string::npos) {
                Line = FBuffer.substr(0, End);
                FBuffer.erase(0, End + 1);
                return true;
            }
            char Chunk[65536];
            const ssize_t Got = recv(FFd, Chunk, sizeof Chunk, 0);
            if (Got <= 0)
                return false;
            FBuffer.append(Chunk, static_cast<size_t>(Got));
        }
    }

    // Ends the blocking calls of other threads on this socket.
    void Shutdown() { shutdown(FFd, SHUT_RDWR); }

private:
    int FFd;
    bool FConnected = false;
    std::string FBuffer;
};

// Runs the server's event loop in the benchmark's thread until Done, the
// clients' work on their threads, is ready.
template <typename T> void ServeUntil(std::future<T> &Done)
{
    QEventLoop Loop;
    QTimer Poll;
    Poll.callOnTimeout([&] {
        if (Done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            Loop.quit();
    });
    Poll.start(1);
    Loop.exec();
}
