#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Debian's chromium, headless, for pages a person reads. Each run gets a new empty
// profile, a network log and the browser's log on standard error, from which the page's
// console messages and the requests the page made are read.
class HeadlessChromium {
public:
    HeadlessChromium();

    // Empty when the browser can run; otherwise why it cannot.
    QString unavailable() const { return unavailable_; }

    struct Result {
        bool finished = false; // false: killed after the time-out
        int exitCode = -1;
        QByteArray output;          // standard output (--dump-dom writes the page there)
        QByteArray log;             // standard error
        QStringList console;        // the page's console messages
        QStringList pageRequests;   // URLs the page asked for over the network
        QString netLogError;        // empty when the network log was read
    };

    // Opens the local `file` with one action (e.g. "--screenshot=x.png").
    Result run(const QString& file, const QStringList& action, int timeoutMs = 90000) const;
    Result screenshot(const QString& file, const QString& png, QSize window) const;
    Result printToPdf(const QString& file, const QString& pdf) const;
    Result dumpDom(const QString& file) const;

    // The page sizes of a PDF in points, read with poppler's pdfinfo; empty on failure,
    // with the reason in `error`.
    static QList<QSizeF> PdfPageSizes(const QString& pdf, QString* error = nullptr);

private:
    QString program_;
    QString unavailable_;
};

// In a test function: skips with the reason when no browser can run, and fails instead
// under CI, where nothing is skipped.
#define UC_REQUIRE_CHROMIUM(browser)                                                  \
    do {                                                                              \
        const QString ucWhy = (browser).unavailable();                                \
        if (!ucWhy.isEmpty()) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                      \
                QFAIL(qPrintable(ucWhy));                                             \
            QSKIP(qPrintable(ucWhy));                                                 \
        }                                                                             \
    } while (false)
