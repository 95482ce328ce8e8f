#include "cli/SerialPortList.h"
#include "link/ConnectAdvice.h"
#include "link/QtSerialPorts.h"
#include "link/SerialLock.h"
#include "support/LinkFakes.h"
#include "support/PseudoTerminal.h"
#include "support/PumpUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

namespace {

// Sets ORVA_SERIAL_PORTS for one test.
class SerialPortsEnvironment : public ::testing::Test {
protected:
    void SetUp() override { saved = qgetenv("ORVA_SERIAL_PORTS"); }
    void TearDown() override { qputenv("ORVA_SERIAL_PORTS", saved); }
    QByteArray saved;
};

struct Received {
    std::map<int, QByteArray> byInstance;
    void attach(SerialPorts& ports)
    {
        ports.received = [this](int instance, const QByteArray& bytes) { byInstance[instance] += bytes; };
    }
};

// A child that has ended. Reaped, no process has its number any more; unreaped, it stays in
// the process table until the end of the scope, as a process does whose parent has not
// collected it yet.
struct EndedProcess {
    pid_t pid = fork();
    bool reaped = false;
    explicit EndedProcess(bool reap)
    {
        if (pid == 0)
            _exit(0);
        siginfo_t info{};
        waitid(P_PID, id_t(pid), &info, WEXITED | (reap ? 0 : WNOWAIT));
        reaped = reap;
    }
    ~EndedProcess()
    {
        if (!reaped)
            waitpid(pid, nullptr, 0);
    }
};

qint64 endedProcess()
{
    return EndedProcess(true).pid;
}

// A lock file as Qt SerialPort writes it (QLockFile's lines: process, program, machine, ...).
bool writeLock(const QString& path, qint64 pid, const QString& host)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QByteArray::number(pid) + "\norva\n" + host.toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
               QSysInfo::bootUniqueId() + '\n');
    return true;
}

}

using SerialInventory = SerialPortsEnvironment;
using SerialPortsOnPty = SerialPortsEnvironment;

TEST_F(SerialInventory, ListsTheSystemPortsThenTheEnvironmentsInOrder)
{
    const QStringList system = [] {
        qputenv("ORVA_SERIAL_PORTS", "");
        return QtSerialPorts::inventory();
    }();
    struct Case {
        const char* variable;
        QStringList extra;
    };
    const Case cases[] = {
        {"/dev/pts/7", {"/dev/pts/7"}},
        {"/tmp/a:/tmp/b", {"/tmp/a", "/tmp/b"}},
        {"::/tmp/a::", {"/tmp/a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        qputenv("ORVA_SERIAL_PORTS", c.variable);
        EXPECT_EQ(QtSerialPorts::inventory(), system + c.extra) << c.variable;
    }
}

TEST_F(SerialPortsOnPty, InstanceKIsTheKthListedPort)
{
    const QStringList system = [] {
        qputenv("ORVA_SERIAL_PORTS", "");
        return QtSerialPorts::inventory();
    }();
    PseudoTerminal first, second;
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    qputenv("ORVA_SERIAL_PORTS", (QStringLiteral("/nonexistent/tty:") + first.slavePath() + ":" + second.slavePath()).toLocal8Bit());
    QtSerialPorts ports;
    Received received;
    received.attach(ports);
    ports.scan(0);

    const int missing = int(system.size()) + 1;
    EXPECT_FALSE(ports.isOpen(missing));
    EXPECT_FALSE(ports.openError(missing).isEmpty());
    ASSERT_TRUE(ports.isOpen(missing + 1)) << ports.openError(missing + 1).toStdString();
    ASSERT_TRUE(ports.isOpen(missing + 2));
    EXPECT_EQ(ports.portPath(missing + 2), second.slavePath());

    first.write("\x01\x03\x42");
    second.write("hello");
    EXPECT_TRUE(pumpUntil([&] { return received.byInstance[missing + 1].size() >= 3 && received.byInstance[missing + 2].size() >= 5; }));
    EXPECT_EQ(received.byInstance[missing + 1], QByteArray("\x01\x03\x42"));
    EXPECT_EQ(received.byInstance[missing + 2], QByteArray("hello"));

    ports.send(missing + 2, QByteArray::fromHex("0103fa00002074ca"));
    EXPECT_EQ(second.read(8), QByteArray::fromHex("0103fa00002074ca"));
    ports.send(missing, "dropped"); // not open: nothing happens
}

TEST_F(SerialPortsOnPty, TheKeptInstanceIsLeftOpenAndUntouched)
{
    PseudoTerminal terminal;
    qputenv("ORVA_SERIAL_PORTS", terminal.slavePath().toLocal8Bit());
    QtSerialPorts ports({terminal.slavePath()});
    Received received;
    received.attach(ports);
    ports.scan(0);
    ASSERT_TRUE(ports.isOpen(1));

    // Bytes that have arrived but not yet been read must survive a scan of the logger's port.
    terminal.write("answer");
    ports.scan(1);
    EXPECT_TRUE(pumpUntil([&] { return received.byInstance[1].size() >= 6; }));
    EXPECT_EQ(received.byInstance[1], QByteArray("answer"));
    EXPECT_TRUE(ports.isOpen(1));
}

// An adapter pulled out and put back: the port fails, and the next scan opens it again.
TEST_F(SerialPortsOnPty, AVanishedPortIsReopenedByTheNextScan)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyLOGGER"));
    auto terminal = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(QFile::link(terminal->slavePath(), link));
    QtSerialPorts ports({link});
    Received received;
    received.attach(ports);
    ports.scan(0);
    ASSERT_TRUE(ports.isOpen(1)) << ports.openError(1).toStdString();

    terminal.reset(); // the device goes away
    EXPECT_TRUE(pumpUntil([&] { return !ports.isOpen(1); }));
    ports.send(1, "into the void");
    ports.scan(1);

    terminal = std::make_unique<PseudoTerminal>();
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(terminal->slavePath(), link));
    ports.scan(1);
    ASSERT_TRUE(ports.isOpen(1)) << ports.openError(1).toStdString();
    terminal->write("back");
    // A machine loaded by a parallel sanitizer run has been seen to take over 5 s here.
    EXPECT_TRUE(pumpUntil([&] { return received.byInstance[1].endsWith("back"); }, QDeadlineTimer(20000)));
}

// A port held by another program is busy, not forbidden.
TEST_F(SerialPortsOnPty, APortInUseSaysSo)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    QtSerialPorts first(QStringList{pty.slavePath()});
    first.scan(0);
    ASSERT_TRUE(first.isOpen(1)) << first.openError(1).toStdString();
    QtSerialPorts second(QStringList{pty.slavePath()});
    second.scan(0);
    EXPECT_FALSE(second.isOpen(1));
    EXPECT_EQ(second.openError(1), QStringLiteral("it is in use by another program"));
}

// One the user may not open says how to be let in.
TEST_F(SerialPortsOnPty, AForbiddenPortSaysHowToBeLetIn)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any device";
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    QtSerialPorts lone(QStringList{pty.slavePath()});
    ASSERT_EQ(chmod(QFile::encodeName(pty.slavePath()).constData(), 0), 0);
    lone.scan(0);
    EXPECT_TRUE(lone.openError(1).startsWith(QStringLiteral("permission denied: add yourself to the group ")))
        << lone.openError(1).toStdString();
    EXPECT_TRUE(lone.openError(1).endsWith(QStringLiteral(" and log in again")));
}

// `orva ports` gives each port with how opening it went, and what to do where the user can.
TEST(SerialPortList, EachPortSaysWhetherItOpenedOrWhatStandsInTheWay)
{
    FakeSerial serial;
    auto port = [](const QString& path, SerialOpenResult::Outcome outcome) {
        SerialOpenResult result;
        result.path = path;
        result.outcome = outcome;
        result.group = outcome == SerialOpenResult::Outcome::Denied ? "dialout" : "";
        result.reason = outcome == SerialOpenResult::Outcome::Failed ? "Input/output error" : "";
        if (outcome == SerialOpenResult::Outcome::LeftLocked) {
            result.lockFile = "/run/lock/LCK..ttyTEST4";
            result.lockOwner = "ada";
        }
        return result;
    };
    SerialOpenResult named = port("/dev/pts/97", SerialOpenResult::Outcome::Missing);
    named.namedIn = "ORVA_SERIAL_PORTS";
    serial.results = {port("/dev/ttyTEST0", SerialOpenResult::Outcome::Opened),
                      port("/dev/ttyTEST1", SerialOpenResult::Outcome::Denied),
                      port("/dev/ttyTEST2", SerialOpenResult::Outcome::InUse),
                      port("/dev/ttyTEST3", SerialOpenResult::Outcome::Failed),
                      port("/dev/ttyTEST4", SerialOpenResult::Outcome::LeftLocked),
                      port("/dev/ttyTEST5", SerialOpenResult::Outcome::Missing),
                      named};
    const QStringList expected = {
        "1  /dev/ttyTEST0: opened",
        "2  /dev/ttyTEST1: permission denied: add yourself to the group dialout and log in again",
        "3  /dev/ttyTEST2: it is in use by another program",
        "4  /dev/ttyTEST3: Input/output error",
        "5  /dev/ttyTEST4: a program that has ended left it locked: remove its lock file /run/lock/LCK..ttyTEST4 (owned by ada)",
        "6  /dev/ttyTEST5: it does not exist",
        "7  /dev/pts/97: it does not exist (named in ORVA_SERIAL_PORTS)",
    };
    EXPECT_EQ(SerialPortList::lines(serial), expected);
    EXPECT_EQ(serial.scans, std::vector<int>{0}) << "tried by one scan";
}

// A path of ORVA_SERIAL_PORTS that is not there, and one that is no serial device (a regular
// file, which fails as a device in trouble does, with the system's words), are each named with
// the reason, in the one text that orva ports and the connect page both give.
TEST_F(SerialPortsOnPty, PortsThatCannotBeOpenedOtherwiseAreNamedWithTheReason)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("ttyGONE");
    const QString plain = dir.filePath("ttyPLAIN");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    PseudoTerminal terminal;
    qputenv("ORVA_SERIAL_PORTS", (gone + ":" + plain + ":" + terminal.slavePath()).toLocal8Bit());
    QtSerialPorts ports;
    ports.scan(0);
    const std::vector<SerialOpenResult> results = ports.lastScan();
    ASSERT_GE(results.size(), 3u);
    const SerialOpenResult& missing = results[results.size() - 3];
    const SerialOpenResult& notADevice = results[results.size() - 2];
    EXPECT_EQ(missing.outcome, SerialOpenResult::Outcome::Missing);
    EXPECT_EQ(missing.text(), "it does not exist (named in ORVA_SERIAL_PORTS)");
    EXPECT_EQ(notADevice.outcome, SerialOpenResult::Outcome::Failed);
    EXPECT_FALSE(notADevice.reason.isEmpty());
    EXPECT_FALSE(results.back().failed()) << results.back().text().toStdString();

    const QStringList listed = SerialPortList::lines(ports);
    const QString number = QString::number(results.size() - 2);
    EXPECT_TRUE(listed.contains(number + "  " + gone + ": it does not exist (named in ORVA_SERIAL_PORTS)"))
        << listed.join('\n').toStdString();
    EXPECT_TRUE(listed.contains(QString::number(results.size() - 1) + "  " + plain + ": " + notADevice.reason))
        << listed.join('\n').toStdString();
    const QStringList page = ConnectAdvice::serialLines(results);
    EXPECT_TRUE(page.contains("The serial port " + gone + " cannot be opened: it does not exist (named in ORVA_SERIAL_PORTS)."))
        << page.join('\n').toStdString();
    EXPECT_TRUE(page.contains("The serial port " + plain + " cannot be opened: " + notADevice.reason + "."))
        << page.join('\n').toStdString();
}

// The last scan reports every port of the inventory in order, a port held by another
// program among them.
TEST_F(SerialPortsOnPty, TheLastScanTellsHowEachPortOpened)
{
    PseudoTerminal free;
    PseudoTerminal held;
    QtSerialPorts holder(QStringList{held.slavePath()});
    holder.scan(0);
    ASSERT_TRUE(holder.isOpen(1)) << holder.openError(1).toStdString();
    QtSerialPorts ports(QStringList{free.slavePath(), held.slavePath(), "/dev/null/none"});
    EXPECT_TRUE(ports.lastScan().empty()) << "nothing before a scan";
    ports.scan(0);
    const std::vector<SerialOpenResult> results = ports.lastScan();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].path, free.slavePath());
    EXPECT_EQ(results[0].outcome, SerialOpenResult::Outcome::Opened);
    EXPECT_EQ(results[1].outcome, SerialOpenResult::Outcome::InUse);
    EXPECT_EQ(results[2].outcome, SerialOpenResult::Outcome::Failed);
    EXPECT_FALSE(results[2].reason.isEmpty());
    EXPECT_EQ(ports.openError(3), results[2].reason);
    ports.scan(1); // the kept port stays opened
    EXPECT_EQ(ports.lastScan()[0].outcome, SerialOpenResult::Outcome::Opened);
}

// A lock whose process still runs holds its port; one whose process has ended on this machine
// holds nothing. A lock that names another machine, or cannot be read, counts as held: its
// process cannot be looked at.
TEST(SerialLockFile, TellsALockOfAProgramThatHasEndedFromOneHeld)
{
    QTemporaryDir dir;
    const QString here = QSysInfo::machineHostName();
    struct Case {
        const char* what;
        qint64 pid;
        QString host;
        bool ended;
    };
    const EndedProcess uncollected(false);
    const Case cases[] = {
        {"this process", qint64(getpid()), here, false},
        {"a process that has ended", endedProcess(), here, true},
        {"a process that has ended, not yet collected by its parent", uncollected.pid, here, true},
        {"a process of another machine", endedProcess(), "elsewhere.example", false},
    };
    const QString path = dir.filePath("LCK..ttyTEST0");
    for (const Case& c : cases) {
        ASSERT_TRUE(writeLock(path, c.pid, c.host));
        EXPECT_EQ(SerialLock::at(path).heldByEndedProgram(), c.ended) << c.what;
    }
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a lock\n");
    garbage.close();
    EXPECT_FALSE(SerialLock::at(path).heldByEndedProgram()) << "unreadable";
    EXPECT_FALSE(SerialLock::at(dir.filePath("LCK..none")).heldByEndedProgram()) << "no lock";
    EXPECT_EQ(SerialLock::at(path).owner(), QFileInfo(path).owner());
}

// Where Qt SerialPort keeps the lock of a device: named after the device below /dev.
TEST(SerialLockFile, IsNamedAfterTheDevice)
{
    for (const auto& [device, name] : {std::pair{"/dev/pts/3", "/LCK..pts_3"}, std::pair{"/dev/ttyS0", "/LCK..ttyS0"},
                                       std::pair{"/tmp/ttyX", "/LCK.._tmp_ttyX"}})
        EXPECT_TRUE(SerialLock::pathFor(device).endsWith(name)) << device << ": " << SerialLock::pathFor(device).toStdString();
}

// The lock of a program of this user that ended without closing the port is no hindrance:
// the port opens and takes the lock over.
TEST_F(SerialPortsOnPty, ALockLeftByThisUsersEndedProgramIsTakenOver)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    const QString lock = SerialLock::pathFor(pty.slavePath());
    ASSERT_TRUE(writeLock(lock, endedProcess(), QSysInfo::machineHostName())) << lock.toStdString();
    const auto removing = qScopeGuard([&] { QFile::remove(lock); });
    QtSerialPorts ports(QStringList{pty.slavePath()});
    ports.scan(0);
    EXPECT_TRUE(ports.isOpen(1)) << ports.openError(1).toStdString();
}

// A lock left by another user's program that has ended, which this user may not remove: the
// port is not "in use by another program", and the user is told which file stands in the
// way. Run as root, `orva ports` runs as nobody against a lock of root's.
TEST_F(SerialPortsOnPty, ALockLeftByAnotherUsersEndedProgramSaysWhichFileToRemove)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a lock file another user cannot remove";
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    ASSERT_EQ(chmod(QFile::encodeName(pty.slavePath()).constData(), 0666), 0);
    const QString lock = SerialLock::pathFor(pty.slavePath());
    ASSERT_TRUE(writeLock(lock, endedProcess(), QSysInfo::machineHostName())) << lock.toStdString();
    const auto removing = qScopeGuard([&] { QFile::remove(lock); });
    QTemporaryDir home;
    ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0777), 0);

    QProcess orva;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("ORVA_SERIAL_PORTS", pty.slavePath());
    orva.setProcessEnvironment(env);
    orva.setChildProcessModifier([] {
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(99);
    });
    orva.start(QStringLiteral(ORVA_BINARY_DIR "/src/orva"), {"ports"});
    ASSERT_TRUE(orva.waitForFinished(30000));
    ASSERT_NE(orva.exitCode(), 99) << "could not become nobody";
    const QString out = QString::fromLocal8Bit(orva.readAllStandardOutput());
    const QString line = pty.slavePath() + ": a program that has ended left it locked: remove its lock file " + lock +
                         " (owned by root)";
    EXPECT_TRUE(out.contains(line)) << out.toStdString();
    EXPECT_TRUE(QFile::exists(lock)) << "nobody may not remove root's lock";
}
