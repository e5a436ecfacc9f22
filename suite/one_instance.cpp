// TOneInstance over a lock file and a local socket.
#include "suite/one_instance.h"

#include "platform/core/exception.h"
#include "platform/sys/lock_file.h"
#include "platform/sys/peer_credentials.h"
#include "platform/sys/process.h"
#include "platform/sys/special_folders.h"
#include "suite/command_line.h"
#include "suite/paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

namespace ov {

namespace {

constexpr int kHeaderSize = 12;
constexpr int kConnectRetryMs = 25;
// A connection that has not delivered its message by then is dropped.
constexpr int kServeTimeoutMs = 10000;
constexpr char kTaken = 1;
constexpr char kRefused = 0;

void PutUint32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t GetUint32(const char* bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

void RaiseMainWindow()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window == nullptr || !window->isVisible()) continue;
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
}

}  // namespace

std::string EncodeCmdLineMessage(uint32_t paramCount, const std::string& cmdLine)
{
    std::string message;
    PutUint32(message, kCmdLineTag);
    PutUint32(message, paramCount);
    PutUint32(message, static_cast<uint32_t>(cmdLine.size()));
    return message + cmdLine;
}

// The socket's server, on a thread of its own: accepts starts, reads their messages and
// answers them there; a message answered is handed on through Delivered (called on that
// thread).
class TOneInstance::TServer {
public:
    using TDelivered = std::function<void(uint32_t paramCount, const std::string& cmdLine, bool taken)>;

    TServer(bool takesLines, TDelivered delivered)
        : takesLines_(takesLines), delivered_(std::move(delivered)), anchor_(new QObject)
    {
        anchor_->moveToThread(&thread_);
        // Ends on its own thread, as the thread finishes.
        QObject::connect(&thread_, &QThread::finished, anchor_, &QObject::deleteLater);
    }
    ~TServer()
    {
        if (!thread_.isRunning()) {
            delete anchor_;  // the thread never ran: no one else has it
            return;
        }
        QMetaObject::invokeMethod(anchor_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    TServer(const TServer&) = delete;
    TServer& operator=(const TServer&) = delete;

    // Starts the thread and listens on path there; false when that fails.
    bool Listen(const QString& path)
    {
        thread_.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            anchor_,
            [this, &path, &listening] {
                server_ = std::make_unique<QLocalServer>();
                server_->setSocketOptions(QLocalServer::UserAccessOption);
                listening = server_->listen(path);
                if (!listening) {
                    server_.reset();
                    return;
                }
                QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
                    while (QLocalSocket* socket = server_->nextPendingConnection()) Accept(socket);
                });
            },
            Qt::BlockingQueuedConnection);
        return listening;
    }

private:
    void Accept(QLocalSocket* socket)
    {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SocketPeerIsCurrentUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->setReadBufferSize(kHeaderSize + kMaxCmdLineBytes);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { ReadMessage(socket); });
        QTimer::singleShot(kServeTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) ReadMessage(socket);
    }

    void ReadMessage(QLocalSocket* socket)
    {
        if (socket->property("ovDone").toBool() || socket->bytesAvailable() < kHeaderSize) return;
        const QByteArray header = socket->peek(kHeaderSize);
        const uint32_t tag = GetUint32(header.constData());
        const uint32_t paramCount = GetUint32(header.constData() + 4);
        const uint32_t length = GetUint32(header.constData() + 8);
        if (tag != kCmdLineTag || length > kMaxCmdLineBytes) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (socket->bytesAvailable() < kHeaderSize + static_cast<qint64>(length)) return;
        socket->setProperty("ovDone", true);
        socket->read(kHeaderSize);
        const QByteArray line = socket->read(length);

        // The reply goes first: a sender that gave up waiting has closed its end, the reply then
        // fails, and the line is dropped here because the sender opens the file itself.
        const bool taken = paramCount == 0 || takesLines_;
        const char reply = taken ? kTaken : kRefused;
        socket->write(&reply, 1);
        socket->flush();
        if (socket->state() != QLocalSocket::ConnectedState) return;
        delivered_(paramCount, std::string(line.constData(), static_cast<size_t>(line.size())), taken);
    }

    const bool takesLines_;
    const TDelivered delivered_;
    QThread thread_;
    // Lives on thread_: the server is made, used and ended there through it.
    QObject* anchor_;
    std::unique_ptr<QLocalServer> server_;
};

TOneInstance::TOneInstance(std::string title)
    : OnActivate(RaiseMainWindow), title_(std::move(title)), receiver_(std::make_unique<QObject>())
{
}

TOneInstance::~TOneInstance()
{
    // The server goes first (its thread with it), so that no start connects to a socket whose
    // lock is gone and nothing more is queued to the receiver.
    server_.reset();
    lock_.reset();
}

const std::string& TOneInstance::ReceivedCmdLine() const
{
    return receivedCmdLine_;
}

const std::string& TOneInstance::Title() const
{
    return title_;
}

TInstanceRole TOneInstance::Start(const std::vector<std::string>& args, int32_t handOverTimeoutMs)
{
    const std::string user = std::to_string(CurrentUserId());
    std::string folder;
    try {
        folder = RuntimeFolder();
        lock_ = std::make_unique<TLockFile>(JoinPath({folder, "Talvo Unique Mutex Name" + title_ + "-" + user}));
        if (lock_->TryAcquire()) {
            ServeStart(folder);
            return irFirst;
        }
    } catch (const Exception&) {
        // Without a private folder or a lock there is no one to hand over to.
        lock_.reset();
        return irAlone;
    }
    lock_.reset();
    const std::string serverPath = JoinPath({folder, "Talvo Unique Message Name" + title_ + "-" + user});
    return HandOver(serverPath, args, handOverTimeoutMs) ? irHandedOver : irAlone;
}

bool TOneInstance::ServeStart(const std::string& folder)
{
    const QString path = QString::fromStdString(
        JoinPath({folder, "Talvo Unique Message Name" + title_ + "-" + std::to_string(CurrentUserId())}));
    // Holding the lock, we own the name: a socket left there by an ended instance goes.
    QLocalServer::removeServer(path);
    QObject* receiver = receiver_.get();
    server_ = std::make_unique<TServer>(static_cast<bool>(OnParamLine),
                                        [this, receiver](uint32_t paramCount, const std::string& line, bool taken) {
                                            QMetaObject::invokeMethod(
                                                receiver, [this, paramCount, line, taken] { Received(paramCount, line, taken); },
                                                Qt::QueuedConnection);
                                        });
    if (!server_->Listen(path)) {
        server_.reset();  // this instance still runs; later starts will run alone
        return false;
    }
    return true;
}

void TOneInstance::Received(uint32_t paramCount, const std::string& cmdLine, bool taken)
{
    receivedCmdLine_ = cmdLine;
    if (OnActivate) OnActivate();
    if (paramCount > 0 && taken && OnParamLine) OnParamLine(receivedCmdLine_);
}

bool TOneInstance::HandOver(const std::string& serverPath, const std::vector<std::string>& args, int32_t timeoutMs)
{
    std::vector<std::string> absolute;
    for (size_t i = 0; i < args.size(); ++i) absolute.push_back(i == 0 ? args[i] : AbsoluteFileName(args[i]));
    std::string message;
    try {
        const uint32_t paramCount = args.empty() ? 0 : static_cast<uint32_t>(args.size() - 1);
        message = EncodeCmdLineMessage(paramCount, BuildCommandLine(absolute));
    } catch (const Exception&) {
        return false;  // a name the line cannot carry: open it here instead
    }

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first instance may hold the lock a moment before it listens: try again until the
    // deadline rather than giving up at once.
    for (;;) {
        socket.connectToServer(QString::fromStdString(serverPath));
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kConnectRetryMs, deadline.remainingTime())));
        if (deadline.hasExpired()) return false;
    }
    if (!SocketPeerIsCurrentUser(static_cast<int>(socket.socketDescriptor()))) return false;
    socket.write(message.data(), static_cast<qint64>(message.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
    char reply = kRefused;
    socket.read(&reply, 1);
    return reply == kTaken;
}

}  // namespace ov
