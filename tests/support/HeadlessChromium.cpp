/*
 * Runs a local Chromium without a window on a page and reports what it printed, logged and
 * requested. The constructor only looks for the program; screenshot, printToPdf and dumpDom each
 * add their switches and go through run(), which starts a new browser with a temporary profile
 * every time. Problems come back as text in the result and not as exceptions. PdfPageSizes stands
 * apart and reads a finished PDF with pdfinfo.
 */
#include "HeadlessChromium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace {

// Requests of the browser itself (updates, accounts, time) have no origin; those a page
// makes name the page's origin ("null" for a local file) as their initiator.
QStringList PageRequests(const QJsonDocument& log)
{
    const QJsonObject constants = log.object().value(QStringLiteral("constants")).toObject();
    // Event types are numbers that the log itself defines in its constants. If the name is
    // missing, -1 is used and the list normally stays empty.
    const int startJob = constants.value(QStringLiteral("logEventTypes")).toObject().value(QStringLiteral("URL_REQUEST_START_JOB")).toInt(-1);
    QStringList urls;
    for (const QJsonValue& e : log.object().value(QStringLiteral("events")).toArray()) {
        const QJsonObject event = e.toObject();
        if (event.value(QStringLiteral("type")).toInt() != startJob)
            continue;
        const QJsonObject params = event.value(QStringLiteral("params")).toObject();
        // A request without an initiator is counted as the page's, since only the text "not an
        // origin" excludes it.
        if (params.contains(QStringLiteral("url"))
            && params.value(QStringLiteral("initiator")).toString() != QLatin1String("not an origin"))
            urls << params.value(QStringLiteral("url")).toString();
    }
    return urls;
}

} // namespace

HeadlessChromium::HeadlessChromium()
{
    for (const char* name : {"chromium", "chromium-browser"}) {
        program_ = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program_.isEmpty())
            break;
    }
    if (program_.isEmpty())
        unavailable_ = QStringLiteral("no chromium on PATH (Debian package chromium, see scripts/install-deps.sh)");
}

// An empty pageRequests means "no requests" only when netLogError is empty too. The exit code says
// something about the page run only when finished is true, because a browser that overruns
// timeoutMs is killed.
HeadlessChromium::Result HeadlessChromium::run(const QString& file, const QStringList& action, int timeoutMs) const
{
    Result r;
    // The folder is deleted on return, so the network log has to be read before that; a screenshot
    // or PDF must go to a path outside it.
    QTemporaryDir work;
    if (!work.isValid()) {
        r.netLogError = QStringLiteral("no temporary folder");
        return r;
    }
    const QString netLog = work.filePath(QStringLiteral("net-log.json"));
    QStringList args {QStringLiteral("--headless"),
                      QStringLiteral("--disable-gpu"),
                      QStringLiteral("--no-first-run"),
                      QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-component-update"),
                      QStringLiteral("--disable-sync"),
                      QStringLiteral("--hide-scrollbars"),
                      QStringLiteral("--user-data-dir=") + work.filePath(QStringLiteral("profile")),
                      QStringLiteral("--log-net-log=") + netLog,
                      QStringLiteral("--enable-logging=stderr"),
                      QStringLiteral("--v=0")};
    // The sandbox needs an unprivileged user; as root (CI) it cannot start.
    if (geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
    // The path is made absolute first, because a file URL has no working folder to be relative to.
    args << action << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), work.path()); // nothing of the user's profile
    p.setProcessEnvironment(env);
    p.start(program_, args);
    if (!p.waitForStarted(20000)) {
        r.netLogError = QStringLiteral("chromium did not start: ") + p.errorString();
        return r;
    }
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        // Reaps the killed process, so that its remaining output can be read and the log file is
        // no longer being written.
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitCode();
    r.output = p.readAllStandardOutput();
    r.log = p.readAllStandardError();

    // Keeps what follows the bracketed prefix: a line ending in ":INFO:CONSOLE(7)] hello" gives
    // "hello". Other browser messages do not match and stay only in r.log.
    static const QRegularExpression console(QStringLiteral(":CONSOLE[^\\]]*\\] (.*)$"));
    for (const QByteArray& line : r.log.split('\n')) {
        const QRegularExpressionMatch m = console.match(QString::fromUtf8(line));
        if (m.hasMatch())
            r.console << m.captured(1);
    }

    QFile f(netLog);
    if (!f.open(QIODevice::ReadOnly)) {
        r.netLogError = QStringLiteral("no network log: ") + f.errorString();
        return r;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A browser killed while writing can leave the JSON cut short, which ends up here.
    if (error.error != QJsonParseError::NoError)
        r.netLogError = QStringLiteral("network log unreadable: ") + error.errorString();
    else
        r.pageRequests = PageRequests(doc);
    return r;
}

HeadlessChromium::Result HeadlessChromium::screenshot(const QString& file, const QString& png, QSize window) const
{
    // A window of 800 by 600 becomes --window-size=800,600.
    return run(file, {QStringLiteral("--screenshot=") + png,
                      QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height())});
}

HeadlessChromium::Result HeadlessChromium::printToPdf(const QString& file, const QString& pdf) const
{
    return run(file, {QStringLiteral("--print-to-pdf=") + pdf, QStringLiteral("--no-pdf-header-footer")});
}

HeadlessChromium::Result HeadlessChromium::dumpDom(const QString& file) const
{
    return run(file, {QStringLiteral("--dump-dom")});
}

QList<QSizeF> HeadlessChromium::PdfPageSizes(const QString& pdf, QString* error)
{
    QList<QSizeF> sizes;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("no pdfinfo on PATH (Debian package poppler-utils)");
        return sizes;
    }
    QProcess p;
    // Given a page range, pdfinfo prints one numbered size line for each page instead of a single
    // "Page size" line, and the pattern below needs that number.
    p.start(program, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdfinfo failed: ") + QString::fromUtf8(p.readAllStandardError());
        return sizes;
    }
    // Sizes are in points, 72 to the inch: "Page 1 size: 595 x 842 pts" gives QSizeF(595, 842).
    static const QRegularExpression page(QStringLiteral("^Page\\s+\\d+\\s+size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch m = page.match(QString::fromUtf8(line));
        if (m.hasMatch())
            sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // A successful run without a matching line is reported too, so an empty list comes with a
    // reason whenever the caller passes error.
    if (sizes.isEmpty() && error)
        *error = QStringLiteral("pdfinfo listed no page");
    return sizes;
}
