/*
 * Finds faults in a course: lessons whose files are absent, unreadable or unplayable, tests whose
 * pages and answer key do not fit together, and table rows that refer to nothing. Run reads the
 * lesson rows and lookup names on the calling thread, lets a pool of workers check the files, then
 * adds the faults that SQL finds and drops repeated lines. A lesson passes from CheckLesson to
 * CheckTarget, which picks the check for its kind; problems go through a Sink into that lesson's
 * own list. The workers share one MediaProbe, saved once they have joined. CheckFile and PageFiles
 * apply the same path rules without a database.
 */
#include "course/CourseCheck.h"

#include "command/DuplicateCodes.h"
#include "data/Engine.h"
#include "data/ServerGrading.h"
#include "command/ListTexts.h"
#include "command/NameRules.h"

#include "core/Paths.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "course/MediaProbe.h"
#include "course/PageScan.h"
#include "command/StoreFile.h"
#include "command/ToolError.h"
#include "command/CourseFileText.h"
#include "core/CourseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <optional>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Severity = CheckProblem::Severity;

// Values of column wid that have rules of their own here. Another value, or none, is checked as a
// single file by CheckTarget.
constexpr int kVideo = 5;
constexpr int kAudio = 6;
constexpr int kTest = 8;

// Adds problems that share the lesson's number, place and path.
struct Sink {
    // Filled in once per lesson; Add copies it, so severity, code and message of one problem never
    // leak into the next.
    CheckProblem base;
    // Not owned. The list must outlive the sink, and during Run just one worker appends to it, so
    // no lock is taken.
    QList<CheckProblem>* out;
    void Add(Severity s, const char* code, const QString& message) const
    {
        CheckProblem p = base;
        p.severity = s;
        p.code = QString::fromLatin1(code);
        p.message = message;
        out->append(p);
    }
};

// ByCase means that the exact name does not exist and a file was found only by ignoring letter
// case; callers report it as a warning and still check that file.
enum class Found { Exact, ByCase, Missing };

// For Missing, local holds the cleaned exact path, so a caller can still tell where the name would
// lead, as CheckLesson does for paths that leave the root.
struct Resolved {
    Found found = Found::Missing;
    QString local; // the file the program opens (exact or by case)
};

// A path relative to a local folder, "\" or "/" separated, resolved as the program does:
// the exact name first, then each component without regard to case.
Resolved ResolveUnder(const QString& base, QString relative)
{
    // Backslashes go first, because on systems other than Windows Qt takes them for ordinary
    // characters of a file name.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Resolved r;
    // Joining with "/" keeps a path with a leading slash under base: "\video\a.avi" under "/c"
    // becomes "/c/video/a.avi". Components ".." are folded too, so the result may lie outside
    // base; callers that care test for it.
    const QString exact = QDir::cleanPath(base + QLatin1Char('/') + relative);
    // On a file system that itself ignores case this already succeeds for a name in the wrong
    // case, so ByCase comes up only where case matters.
    if (QFileInfo::exists(exact)) {
        r.found = Found::Exact;
        r.local = exact;
        return r;
    }
    const QString byCase = paths::LocalPath(base + QLatin1Char('/') + relative);
    if (QFileInfo::exists(byCase)) {
        r.found = Found::ByCase;
        r.local = QDir::cleanPath(byCase);
    } else {
        r.local = exact;
    }
    return r;
}

// "3, 5-7, 9"
QString Ranges(QList<int> numbers)
{
    // The list is taken by value so that it can be sorted here: runs are found by comparing
    // neighbours, and callers may collect numbers in directory order, where 10 comes before 9.
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        // j moves on while the next number is exactly one higher. For 3, 5, 6, 7, 9 the runs are
        // [3], [5..7] and [9], giving "3, 5-7, 9". Equal numbers do not join: 4, 4 gives "4, 4".
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// The number that picks the plural form of a list's noun ("line 3", "lines 3-5"): one
// item or several, whatever the last digit of their count.
int ListNoun(qsizetype items)
{
    return items == 1 ? 1 : 2;
}

// Writes a path the way course paths are shown in messages, with backslashes on each platform:
// "/c/Video/a.avi" relative to "/c" gives "Video\a.avi". toNativeSeparators changes nothing
// outside Windows, hence the explicit replace after it.
QString Relative(const QString& base, const QString& local)
{
    return QDir::toNativeSeparators(QDir(base).relativeFilePath(local)).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Translates the word for a kind of reference, which is known only at run time. If the CourseCheck
// context has no translation for it, translate() returns the word itself, so the message still
// reads. The word has to be Latin-1 text.
QString RefWhat(const QString& what)
{
    return QCoreApplication::translate("CourseCheck", what.toLatin1().constData());
}

// Checks one HTML page: first whether it could be scanned at all, then its encoding, then each
// file it refers to. The prefix goes before each message; a test uses it to say which question
// page is meant, while a plain lesson passes an empty one because its sink already names the file.
void CheckPage(const QString& local, const QString& prefix, const Sink& sink)
{
    const PageScan scan = ScanPage(local);
    if (scan.tooLarge) {
        sink.Add(Severity::Error, "page-too-large",
                 prefix + CourseCheck::tr("the page is larger than %1: the check does not read it, and a page that "
                                          "large hardly opens in the textbook")
                              .arg(CourseFileText::Size(kMaxPageBytes)));
        // Nothing else in the scan is used for a page that was not read, so one problem stands for
        // the whole page.
        return;
    }
    if (!scan.read) {
        sink.Add(Severity::Error, "page-unreadable", prefix + CourseCheck::tr("the page cannot be read: %1").arg(scan.readError));
        return;
    }
    if (scan.legacy) {
        // Three outcomes for a page in a legacy encoding: an unknown one is a warning, since the
        // text may still show correctly; a detected one other than kLegacyCharset or ASCII is an
        // error; those two are not reported, as the textbook's windows-1251 reading shows them
        // correctly.
        if (scan.detected.isEmpty())
            sink.Add(Severity::Warning, "page-encoding-unknown",
                     prefix + CourseCheck::tr("the page declares no charset and is not UTF-8, and its encoding cannot be "
                                              "told; the textbook shows it as windows-1251"));
        else if (scan.detected != kLegacyCharset && scan.detected != "ASCII")
            sink.Add(Severity::Error, "page-encoding",
                     prefix + CourseCheck::tr("the page declares no charset and its text is %1, not UTF-8 or "
                                              "windows-1251: the textbook shows it as garbage; convert it or declare "
                                              "<meta charset=\"%1\">")
                                  .arg(QString::fromLatin1(scan.detected)));
    }
    // References are relative to the folder of the page, not to the content root. The target is
    // percent-decoded before the lookup, so "my%20pic.gif" looks for "my pic.gif", while messages
    // quote it as the page spells it.
    const QString folder = QFileInfo(local).absolutePath();
    for (const PageScan::Reference& ref : scan.references) {
        const Resolved r = ResolveUnder(folder, QUrl::fromPercentEncoding(ref.target.toUtf8()));
        // A dead link leaves the page readable (the student gets the program's own page for
        // it, as a chapter of a manual whose neighbours are not in the course); a missing
        // picture, style sheet or frame spoils the page itself.
        if (r.found == Found::Missing && ref.what == QLatin1String("link"))
            sink.Add(Severity::Warning, "page-link-missing",
                     prefix + CourseCheck::tr("the link \"%1\" names no file; following it shows the program's page "
                                              "for a missing file")
                                  .arg(ref.target));
        else if (r.found == Found::Missing)
            sink.Add(Severity::Error, "page-reference-missing",
                     prefix + CourseCheck::tr("the %1 \"%2\" names no file").arg(RefWhat(ref.what), ref.target));
        else if (r.found == Found::ByCase)
            sink.Add(Severity::Warning, "page-reference-case",
                     prefix + CourseCheck::tr("the %1 \"%2\" matches \"%3\" only when letter case is ignored; the "
                                              "file may not be found on a case-sensitive file system")
                                  .arg(RefWhat(ref.what), ref.target, Relative(folder, r.local)));
    }
}

// Reports at most one problem per file: whether it has a picture is asked only once it is known to
// play. A missing picture matters for video lessons alone. Run calls this from several threads
// with the same probe, so Probe has to bear concurrent calls.
void CheckMedium(const QString& local, int wid, MediaProbe& probe, const Sink& sink)
{
    const MediaInfo info = probe.Probe(local);
    if (!info.playable)
        sink.Add(Severity::Error, "media-unplayable", CourseCheck::tr("the player cannot play it: %1").arg(info.error));
    else if (wid == kVideo && !info.hasVideo)
        sink.Add(Severity::Warning, "media-no-video",
                 CourseCheck::tr("a video lesson without a picture: the file holds sound only, and the video window "
                                 "stays empty"));
}

// Splits the answer key into lines, where line q, at index q - 1, belongs to question q. Empty
// lines in the middle are therefore kept: dropping one would shift the answers of all later
// questions.
QStringList KeyLines(const QByteArray& bytes)
{
    // As the test window reads the key: UTF-8, lines end at CR LF, CR or LF.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The pattern tries CR LF before CR and LF alone, so a Windows line end counts once and makes
    // no empty line in between.
    QStringList lines = QString(utf8.decode(bytes)).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line counts as an answer if it holds a Latin capital A to E anywhere, so "3) B" passes, while
// "b" or a Cyrillic letter that looks like B does not. NoAnswerReason explains the lines refused
// here.
bool HoldsRightAnswer(const QString& line)
{
    for (const QChar c : line)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('E'))
            return true;
    return false;
}

// The Latin capital a Cyrillic letter that looks like one of A-E stands for; null otherwise.
QChar LatinLookAlike(QChar c)
{
    // Both capital and small Cyrillic letters are mapped, so a small one is also reported as
    // Cyrillic and not as lowercase. D has no entry, as no Cyrillic letter is taken for it here.
    switch (c.unicode()) {
    case 0x0410: case 0x0430: return QLatin1Char('A');
    case 0x0412: case 0x0432: return QLatin1Char('B');
    case 0x0421: case 0x0441: return QLatin1Char('C');
    case 0x0415: case 0x0435: return QLatin1Char('E');
    default: return QChar();
    }
}

// Why key line `number` gives its question no right answer, as one reason.
QString NoAnswerReason(const QString& line, int number)
{
    // Expects a line that HoldsRightAnswer has refused. The reasons are tried from the most
    // specific to the general one and the first that fits is returned, so a line with both a
    // Cyrillic and a lowercase Latin letter is reported for the Cyrillic one.
    if (line.trimmed().isEmpty())
        return CourseCheck::tr("line %1 is empty").arg(number);
    for (const QChar c : line)
        if (!LatinLookAlike(c).isNull())
            return CourseCheck::tr("line %1: Cyrillic letter \"%2\" instead of Latin %3")
                .arg(number)
                .arg(c)
                .arg(LatinLookAlike(c));
    for (const QChar c : line)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('e'))
            return CourseCheck::tr("line %1: lowercase \"%2\" where a capital %3 is needed").arg(number).arg(c).arg(c.toUpper());
    // The line is quoted in the message, so a long one is cut: 50 characters become the first 20
    // and an ellipsis.
    constexpr int shown = 20;
    return CourseCheck::tr("line %1 holds no capital letter A-E: \"%2\"")
        .arg(number)
        .arg(line.size() > shown ? line.left(shown) + QStringLiteral("\u2026") : line);
}

// On a classroom server the key that grades is the server's; otwet.txt is only a copy.
struct ServerKey {
    // False means the server has no key for this test, which is an error of its own and differs
    // from a stored key without lines.
    bool stored = false;
    QStringList lines;
};

// The key lines against the pool, as the test window grades them.
void CheckKeyLines(const QStringList& lines, int pages, int n, const Sink& sink)
{
    QList<int> missing, longLines;
    for (int q = 1; q <= pages; ++q) {
        if (q > lines.size())
            missing << q;
        else if (!HoldsRightAnswer(lines[q - 1]))
            sink.Add(Severity::Error, "test-key-no-answer", NoAnswerReason(lines[q - 1], q));
    }
    // Runs over all lines, also those past the last question, and measures them as decoded
    // characters, not bytes.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kKeyLineWrapChars)
            longLines << int(i + 1);
    if (!missing.isEmpty())
        sink.Add(Severity::Error, "test-key-no-answer",
                 lines.isEmpty() ? CourseCheck::tr("the answer key is empty: no question has a right answer")
                                 : CourseCheck::tr("the key ends after line %1: lines %2 are missing", nullptr, ListNoun(missing.size()))
                                       .arg(lines.size())
                                       .arg(Ranges(missing)));
    int extra = 0;
    // Index `pages` is the first line after the last question. Blank lines there are not counted,
    // so empty lines at the end of a key cause no warning.
    for (qsizetype i = pages; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            ++extra;
    // With a bad kol_wo, pages is 0 and each line would look superfluous; that fault has been
    // reported already, so this warning stays out.
    if (extra > 0 && pages > 0)
        sink.Add(Severity::Warning, "test-extra-key-lines",
                 CourseCheck::tr("the answer key has %n lines beyond kol_wo %1, which no question reads", nullptr, extra).arg(n));
    if (!longLines.isEmpty())
        sink.Add(Severity::Warning, "test-key-line-long",
                 CourseCheck::tr("key lines longer than %1 characters may wrap in the test window's key memo and "
                                 "shift the answers after them: lines %2",
                                 nullptr, ListNoun(longLines.size()))
                     .arg(kKeyLineWrapChars)
                     .arg(Ranges(longLines)));
}

// Checks a test's folder in three steps: the pool size kol_wo, the question pages 1.htm to
// kol_wo.htm, and the answer key. A null serverKey means that otwet.txt in the folder grades the
// test; otherwise the server's key does, and the file is looked at only as a copy.
void CheckTestFolder(const QString& folder, const QVariant& kolWo, const Sink& sink, const ServerKey* serverKey)
{
    bool ok = false;
    const int n = kolWo.isNull() ? 0 : kolWo.toInt(&ok);
    if (kolWo.isNull())
        sink.Add(Severity::Error, "test-pool-empty",
                 CourseCheck::tr("kol_wo is empty: the test window cannot start the test"));
    else if (!ok || n < 1)
        sink.Add(Severity::Error, "test-pool-empty",
                 CourseCheck::tr("kol_wo is %1: a test needs at least one question page").arg(kolWo.toString()));
    // `pages` bounds the loops and is 0 for an empty, non-numeric or non-positive kol_wo, while n
    // is kept for the messages. The checks go on with 0, so faults of the key file itself are
    // still reported.
    const int pages = ok && n > 0 ? n : 0;

    // Hidden and system entries are listed too, so a page with such an attribute counts as present
    // and is checked instead of being called missing. The folder is read once and looked up in
    // memory, not asked again for each question.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QHash<QString, QString> byLower;
    for (const QString& e : entries)
        byLower.insert(e.toLower(), e);
    // Exact names are looked up apart from the lowercase ones: if both "1.htm" and "1.HTM" exist,
    // byLower keeps only one of them, and without this set the right page might be reported as
    // found by case.
    const QSet<QString> exact(entries.begin(), entries.end());

    QList<int> missing, byCase;
    for (int q = 1; q <= pages; ++q) {
        const QString name = QStringLiteral("%1.htm").arg(q);
        QString actual = name;
        if (!exact.contains(name)) {
            // The name is lowercase already, so it serves as the key. value() gives an empty
            // string if there is no entry, which no directory entry can be.
            actual = byLower.value(name);
            if (actual.isEmpty()) {
                missing << q;
                continue;
            }
            // A page found by case is noted and then still checked under its actual name, so its
            // content faults come out in the same run.
            byCase << q;
        }
        CheckPage(QDir(folder).filePath(actual), CourseCheck::tr("question page %1: ").arg(actual), sink);
    }
    if (!missing.isEmpty())
        sink.Add(Severity::Error, "test-page-missing",
                 CourseCheck::tr("question pages missing: %1 (kol_wo is %2)", nullptr, ListNoun(missing.size())).arg(Ranges(missing)).arg(n));
    if (!byCase.isEmpty())
        sink.Add(Severity::Warning, "test-page-case",
                 CourseCheck::tr("question pages found only when letter case is ignored: %1").arg(Ranges(byCase)));
    // Takes only names a question can have: no leading zero, so "01.htm" does not match, and at
    // most 9 digits, so the number, up to 999999999, fits an int.
    static const QRegularExpression numbered(QStringLiteral("^([1-9][0-9]{0,8})\\.htm$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<int> beyond;
    for (const QString& e : entries) {
        const QRegularExpressionMatch m = numbered.match(e);
        if (m.hasMatch() && m.captured(1).toInt() > pages)
            beyond << m.captured(1).toInt();
    }
    // Without a usable pool size each numbered page would be "beyond" it, so the warning needs
    // pages above 0. With kol_wo 10 and files up to 12.htm it names 11-12.
    if (!beyond.isEmpty() && pages > 0)
        sink.Add(Severity::Warning, "test-extra-pages",
                 CourseCheck::tr("question pages beyond kol_wo %1 are never asked: %2", nullptr, ListNoun(beyond.size())).arg(n).arg(Ranges(beyond)));

    const QString keyName = QStringLiteral("otwet.txt");
    const Resolved key = ResolveUnder(folder, keyName);
    // This branch returns before the file checks below: where the server grades, an absent
    // otwet.txt is the wanted state and a present one is a warning, whether or not the server has
    // a key.
    if (serverKey) {
        if (!serverKey->stored)
            sink.Add(Severity::Error, "test-key-not-on-server",
                     CourseCheck::tr("the answer key is not on the server, which grades the test: the test window "
                                     "cannot start it; load it with \"uchebnik-admin key load\""));
        else
            CheckKeyLines(serverKey->lines, pages, n, sink);
        if (key.found == Found::Missing)
            return;
        sink.Add(Severity::Warning, "test-key-readable",
                 CourseCheck::tr("\"%1\" lies in the course folder, where students can read it; the server holds "
                                 "the key: \"uchebnik-admin key load\" with --remove deletes it")
                     .arg(QFileInfo(key.local).fileName()));
        if (serverKey->stored) {
            try {
                const QByteArray bytes = coursefile::Read(key.local, kKeyMaxBytes, QStringLiteral("the answer key")).bytes;
                QStringList local = KeyLines(bytes);
                QStringList stored = serverKey->lines;
                // Blank lines at the end are cut from both keys before they are compared, so A, B
                // and A, B, "" count as the same key.
                while (!local.isEmpty() && local.last().isEmpty())
                    local.removeLast();
                while (!stored.isEmpty() && stored.last().isEmpty())
                    stored.removeLast();
                if (local.mid(0, qMax(pages, 1)) != stored.mid(0, qMax(pages, 1)))
                    sink.Add(Severity::Warning, "test-key-differs",
                             CourseCheck::tr("\"%1\" differs from the key on the server, which grades the test: load "
                                             "the right one with \"uchebnik-admin key load\"")
                                 .arg(QFileInfo(key.local).fileName()));
            } catch (const ECourseFileError&) {
                // Only a copy: its fault is no fault of the test.
            }
        }
        return;
    }
    if (key.found == Found::Missing) {
        sink.Add(Severity::Error, "test-key-missing",
                 CourseCheck::tr("the answer key \"%1\" is missing").arg(keyName));
        return;
    }
    if (key.found == Found::ByCase)
        sink.Add(Severity::Warning, "test-key-case",
                 CourseCheck::tr("the answer key is found only as \"%1\" when letter case is ignored")
                     .arg(QFileInfo(key.local).fileName()));
    QByteArray bytes;
    try {
        bytes = coursefile::Read(key.local, kKeyMaxBytes, QStringLiteral("the answer key")).bytes;
    } catch (const ECourseFileError& e) {
        // Too large has its own code and text, because such a file may be perfectly readable;
        // other faults are explained by the exception.
        const bool large = e.Why() == ECourseFileError::Fault::TooLarge;
        sink.Add(Severity::Error, large ? "test-key-too-large" : "test-key-unreadable",
                 large ? CourseCheck::tr("the answer key \"%1\" is larger than %2: the test window reads no more "
                                         "than that, and the check does not read it")
                             .arg(QFileInfo(key.local).fileName(), CourseFileText::Size(kKeyMaxBytes))
                       : CourseCheck::tr("the answer key \"%1\" cannot be read: %2")
                             .arg(QFileInfo(key.local).fileName(), CourseFileText::Why(e, kKeyMaxBytes)));
        return;
    }
    CheckKeyLines(KeyLines(bytes), pages, n, sink);
}

// A lesson file of no kind the check reads: opened by the rule for course files, so a
// FIFO or a device is named and never waited for; nothing is read.
void CheckReadable(const QString& local, const Sink& sink)
{
    try {
        coursefile::Head(local, 0, QStringLiteral("the file"));
    } catch (const ECourseFileError& e) {
        sink.Add(Severity::Error, "lesson-file-unreadable",
                 CourseCheck::tr("the file cannot be read: %1").arg(CourseFileText::Why(e, 0)));
    }
}

// The kind as a number; null or text that is no integer gives 0, which matches none of the kinds
// above. Such a lesson is still checked as a plain file, and CheckLesson reports a bad kind
// separately.
int KindOf(const QVariant& wid)
{
    bool ok = false;
    const int w = wid.isNull() ? 0 : wid.toInt(&ok);
    return ok ? w : 0;
}

// The file or folder of a lesson of kind `wid` at a local path that exists.
void CheckTarget(const QString& local, const QVariant& widValue, const QVariant& kolWo, MediaProbe& probe, const Sink& sink,
                 const ServerKey* serverKey = nullptr)
{
    const int wid = KindOf(widValue);
    const QFileInfo info(local);
    if (wid == kTest) {
        // Only a test may name a folder, and a test may name nothing else; the two cases are kept
        // apart so that a folder never reaches the readers of single files.
        if (!info.isDir()) {
            sink.Add(Severity::Error, "test-folder-missing",
                     CourseCheck::tr("a test names a folder of question pages, and this is a file"));
            return;
        }
        CheckTestFolder(local, kolWo, sink, serverKey);
        return;
    }
    if (info.isDir()) {
        sink.Add(Severity::Error, "lesson-file-folder", CourseCheck::tr("it names a folder, not a file"));
        return;
    }
    // The kind decides for video and audio whatever the file's extension; for the other kinds the
    // file itself decides whether it is scanned as a page or merely opened.
    if (wid == kVideo || wid == kAudio)
        CheckMedium(local, wid, probe, sink);
    else if (IsPageFile(local))
        CheckPage(local, QString(), sink);
    else
        CheckReadable(local, sink);
}

// A lesson's row, complete enough to check without the database. Run fills it on the calling
// thread, because Qt allows a connection to be used only in the thread that owns it, and the
// workers just read it. The columns stay QVariant so that an empty value can be told from 0 or an
// empty text.
struct LessonRow {
    QVariant nn, nUroka, kodTema, kodDisz, wid, path, kolWo;
    QString where;
    // Whether the code in the row was found in tema, disciplina and wid; an empty code counts as
    // not found.
    bool topic = false, discipline = false, kind = false;
    std::optional<ServerKey> serverKey; // a classroom server's course: its key there
};

// Checks one lesson, first its codes, then its file. The code checks do not stop it, so a lesson
// with a wrong topic and an absent file yields both problems. Runs on a worker thread and does no
// query.
void CheckLesson(const LessonRow& l, const QString& root, MediaProbe& probe, QList<CheckProblem>& out)
{
    Sink sink{CheckProblem{}, &out};
    sink.base.nn = l.nn;
    sink.base.where = l.where;
    sink.base.path = l.path.toString();

    if (!l.topic)
        sink.Add(Severity::Error, "lesson-topic-missing",
                 l.kodTema.isNull() ? CourseCheck::tr("the lesson has no topic (kod_tema is empty): no lesson list shows it")
                                    : CourseCheck::tr("its topic %1 is not in table tema: no lesson list shows it")
                                          .arg(l.kodTema.toString()));
    if (!l.discipline)
        sink.Add(Severity::Error, "lesson-discipline-missing",
                 l.kodDisz.isNull()
                     ? CourseCheck::tr("the lesson has no discipline (kod_disz is empty): the journal never shows its rows")
                     : CourseCheck::tr("its discipline %1 is not in table disciplina: the journal never shows its rows")
                           .arg(l.kodDisz.toString()));
    if (!l.kind)
        sink.Add(Severity::Error, "lesson-kind-missing",
                 l.wid.isNull() ? CourseCheck::tr("the lesson has no kind (wid is empty): no lesson list shows it")
                                : CourseCheck::tr("its kind %1 is not in table wid: no lesson list shows it").arg(l.wid.toString()));
    // The null tests come first because toLongLong() turns null into 0, and an empty number would
    // then equal a real 0.
    if (l.nUroka.isNull() || l.nn.isNull() || l.nUroka.toLongLong() != l.nn.toLongLong())
        sink.Add(Severity::Error, "lesson-number-mismatch",
                 CourseCheck::tr("n_uroka is %1, not its nn %2: its visits are written with nn and the journal "
                                 "window looks them up by n_uroka, so they never show under this lesson")
                     .arg(l.nUroka.isNull() ? CourseCheck::tr("empty") : l.nUroka.toString(),
                          l.nn.isNull() ? CourseCheck::tr("empty") : l.nn.toString()));

    const int wid = KindOf(l.wid);
    const QString pathF = l.path.toString();
    if (l.path.isNull() || pathF.isEmpty()) {
        if (wid == kTest)
            sink.Add(Severity::Error, "test-folder-missing", CourseCheck::tr("the test names no folder (Path_f is empty)"));
        else
            sink.Add(Severity::Warning, "lesson-no-file", CourseCheck::tr("the lesson names no file: picking it opens nothing"));
        return;
    }
    const Resolved r = ResolveUnder(root, pathF);
    // Tested on the resolved path before the Missing check, so a path out of the root is reported
    // even if nothing exists there. For root "/c", "..\x\a.htm" gives "../x/a.htm". The slash in
    // the prefix keeps a folder inside the root named "..x" from matching.
    const QString rel = QDir(root).relativeFilePath(r.local);
    if (rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")))
        sink.Add(Severity::Warning, "lesson-file-outside",
                 CourseCheck::tr("the path leads out of the content root to \"%1\": the course breaks when its "
                                 "folder is copied or shared")
                     .arg(QString(r.local).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    if (r.found == Found::Missing) {
        if (wid == kTest)
            sink.Add(Severity::Error, "test-folder-missing", CourseCheck::tr("the test folder does not exist"));
        else
            sink.Add(Severity::Error, "lesson-file-missing", CourseCheck::tr("no such file under the content root"));
        return;
    }
    if (r.found == Found::ByCase)
        sink.Add(Severity::Warning, "lesson-file-case",
                 CourseCheck::tr("found only as \"%1\" when letter case is ignored: the course breaks when it is "
                                 "copied to a case-sensitive share")
                     .arg(Relative(root, r.local)));
    // Passes on the path as found on disk, not as written in the row, so a file found by case is
    // opened. The key pointer refers into the row and is valid for this call; null means a course
    // whose key is the file.
    CheckTarget(r.local, l.wid, l.kolWo, probe, sink, l.serverKey ? &*l.serverKey : nullptr);
}

QSqlQuery Select(const QSqlDatabase& db, const QString& sql)
{
    // Forward only: the rows can be walked once with next(), which is all the callers here do.
    return db::Exec(db, sql, {}, db::Rows::ForwardOnly);
}

// Builds a map from code, column 0, to name, column 1. Rows without a code are skipped, and if a
// code occurs twice the first row wins, so the ORDER BY in the caller's statement decides which
// name is shown.
QHash<qint64, QString> Names(const QSqlDatabase& db, const QString& sql)
{
    QHash<qint64, QString> names;
    QSqlQuery q = Select(db, sql);
    while (q.next())
        if (!q.value(0).isNull() && !names.contains(q.value(0).toLongLong()))
            names.insert(q.value(0).toLongLong(), q.value(1).toString());
    return names;
}

QString Place(const QHash<qint64, QString>& names, const QVariant& code, const QString& missing)
{
    if (!code.isNull()) {
        const auto it = names.constFind(code.toLongLong());
        if (it != names.cend())
            return it.value();
    }
    return missing.arg(code.isNull() ? QStringLiteral("?") : code.toString());
}

// A problem of a table row and not of a lesson's file. It leaves `where` empty, by which Line
// tells it from a lesson's problem and prints the message alone.
void RowProblem(QList<CheckProblem>& out, Severity s, const char* code, const QString& message, const QVariant& nn = QVariant())
{
    CheckProblem p;
    p.severity = s;
    p.code = QString::fromLatin1(code);
    p.nn = nn;
    p.message = message;
    out.append(p);
}

// Finds the faults that lie in the tables alone. The queries use NOT EXISTS, so a row whose
// reference is NULL is reported too: NULL equals nothing. "IS NULL DESC" puts rows without a code
// first, since engines differ in where they sort NULL, and rowid settles ties so that the report
// keeps its order.
void CheckRows(const QSqlDatabase& db, const QList<SharedListText>& shared, QList<CheckProblem>& out)
{
    // Shared names in the lesson list are left out here: Run attaches those to the lesson
    // concerned, with its place and path.
    for (const SharedListText& s : shared)
        if (s.list != SharedListText::List::Lesson)
            RowProblem(out, Severity::Error, "list-text-shared",
                       CourseCheck::tr("%1; give one of them another name").arg(ListTexts::Describe(s)));
    for (const schema::DuplicateCode& d : schema::FindDuplicateCodes(db))
        RowProblem(out, Severity::Error, "duplicate-code",
                   QStringLiteral("%1; %2").arg(DuplicateCodes::Describe(db, d), DuplicateCodes::Consequence(d)),
                   d.table == QLatin1String("urok") ? d.code : QVariant());
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT t.kod_tema, t.tema, t.kod_disz FROM tema t WHERE NOT EXISTS "
                                                "(SELECT 1 FROM disciplina d WHERE d.kod_disz = t.kod_disz) "
                                                "ORDER BY t.kod_tema IS NULL DESC, t.kod_tema, t.rowid"));
        while (q.next())
            RowProblem(out, Severity::Warning, "topic-discipline-missing",
                       CourseCheck::tr("topic %1 \"%2\": its discipline %3 is not in table disciplina, so no list shows it")
                           .arg(q.value(0).toString(), q.value(1).toString(),
                                q.value(2).isNull() ? CourseCheck::tr("(empty)") : q.value(2).toString()));
    }
    {
        // A link in spec_disc is not enough: the speciality it names must exist in spec as well,
        // so a discipline linked only to a deleted speciality is reported.
        QSqlQuery q = Select(db, QStringLiteral("SELECT d.kod_disz, d.disziplina FROM disciplina d WHERE NOT EXISTS "
                                                "(SELECT 1 FROM spec_disc sd, spec s WHERE sd.kod_disz = d.kod_disz "
                                                "AND s.kod_spec = sd.kod_spec) ORDER BY d.kod_disz IS NULL DESC, d.kod_disz, d.rowid"));
        while (q.next())
            RowProblem(out, Severity::Warning, "discipline-no-speciality",
                       CourseCheck::tr("discipline %1 \"%2\" is offered to no speciality: no student sees it")
                           .arg(q.value(0).toString(), q.value(1).toString()));
    }
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT g.kod_gruppa, g.gruppa, g.kod_spec FROM gruppa g WHERE NOT EXISTS "
                                                "(SELECT 1 FROM spec s WHERE s.kod_spec = g.kod_spec) "
                                                "ORDER BY g.kod_gruppa IS NULL DESC, g.kod_gruppa, g.rowid"));
        while (q.next())
            RowProblem(out, Severity::Error, "group-no-speciality",
                       CourseCheck::tr("group %1 \"%2\": its speciality %3 is not in table spec, so its students cannot "
                                       "sign in")
                           .arg(q.value(0).toString(), q.value(1).toString(),
                                q.value(2).isNull() ? CourseCheck::tr("(empty)") : q.value(2).toString()));
    }
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT f.kod_student, f.fio, f.kod_gruppa FROM fio_student f WHERE NOT EXISTS "
                                                "(SELECT 1 FROM gruppa g WHERE g.kod_gruppa = f.kod_gruppa) "
                                                "ORDER BY f.kod_student IS NULL DESC, f.kod_student, f.rowid"));
        while (q.next())
            RowProblem(out, Severity::Error, "student-no-group",
                       CourseCheck::tr("student %1 \"%2\": the group %3 is not in table gruppa, so the student cannot sign in")
                           .arg(q.value(0).toString(), q.value(1).toString(),
                                q.value(2).isNull() ? CourseCheck::tr("(empty)") : q.value(2).toString()));
    }
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT f.kod_student, f.fio FROM fio_student f "
                                                "WHERE f.pas IS NULL OR f.pas = '' ORDER BY f.kod_student IS NULL DESC, f.kod_student, f.rowid"));
        while (q.next())
            RowProblem(out, Severity::Warning, "student-no-password",
                       CourseCheck::tr("student %1 \"%2\" has no password and cannot sign in; set one with "
                                       "\"uchebnik-admin passwd\"")
                           .arg(q.value(0).toString(), q.value(1).toString()));
    }
    {
        // Grouped here, in the order of the students' codes: the order of hashes depends
        // on the engine's collation.
        QSqlQuery q = Select(db, QStringLiteral("SELECT f.pas, f.kod_student FROM fio_student f WHERE f.pas IN "
                                                "(SELECT p.pas FROM fio_student p WHERE p.pas <> '' GROUP BY p.pas "
                                                "HAVING count(*) > 1) ORDER BY f.kod_student IS NULL DESC, f.kod_student, f.rowid"));
        // Keeps the order in which hashes first appear, as QHash has none of its own. Rows (h1,
        // 3), (h2, 4), (h1, 9), (h2, 11) give "3, 9" and then "4, 11". Empty passwords never get
        // here, because the subquery's <> '' is not true for '' or NULL; they are reported above.
        QStringList hashes;
        QHash<QString, QStringList> codes;
        while (q.next()) {
            const QString hash = q.value(0).toString();
            if (!codes.contains(hash))
                hashes << hash;
            codes[hash] << q.value(1).toString();
        }
        for (const QString& hash : hashes)
            RowProblem(out, Severity::Error, "student-shared-password",
                       CourseCheck::tr("students %1 share one password: the sign-in finds only one of them; give "
                                       "the others their own with \"uchebnik-admin passwd\"")
                           .arg(codes.value(hash).join(QStringLiteral(", "))));
    }
    {
        // Matched on n_uroka and not nn, as the journal window does. Grouping gives one problem
        // per lesson number with the count of its rows; rows with an empty number form one group
        // of their own.
        QSqlQuery q = Select(db, QStringLiteral("SELECT j.nn_uroka, count(*) FROM jurnal j WHERE NOT EXISTS "
                                                "(SELECT 1 FROM urok u WHERE u.n_uroka = j.nn_uroka) "
                                                "GROUP BY j.nn_uroka ORDER BY j.nn_uroka IS NULL DESC, j.nn_uroka"));
        while (q.next())
            RowProblem(out, Severity::Warning, "journal-lesson-missing",
                       q.value(0).isNull()
                           ? CourseCheck::tr("%n journal rows name no lesson (nn_uroka is empty); the journal window "
                                             "hides them",
                                             nullptr, q.value(1).toInt())
                           : CourseCheck::tr("%n journal rows name lesson %1, and no lesson has n_uroka %1; the journal "
                                             "window hides them",
                                             nullptr, q.value(1).toInt())
                                 .arg(q.value(0).toString()),
                       q.value(0));
    }
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT j.kod_student, count(*) FROM jurnal j WHERE NOT EXISTS "
                                                "(SELECT 1 FROM fio_student f WHERE f.kod_student = j.kod_student) "
                                                "GROUP BY j.kod_student ORDER BY j.kod_student IS NULL DESC, j.kod_student"));
        while (q.next())
            RowProblem(out, Severity::Warning, "journal-student-missing",
                       CourseCheck::tr("%n journal rows belong to student %1, who is not in table fio_student; the "
                                       "journal window hides them",
                                       nullptr, q.value(1).toInt())
                           .arg(q.value(0).isNull() ? CourseCheck::tr("(empty)") : q.value(0).toString()));
    }
}

// Runs `work(i)` for i in [0, total) on `threads` threads; reports progress from the
// calling thread.
void Parallel(int total, int threads, const std::function<void(int)>& work,
              const std::function<void(int, int)>& progress)
{
    // Hands out the indexes: next++ gives each one to exactly one thread, so a slow file, such as
    // a long video, holds up only its own worker while the others go on.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::thread> pool;
    // No more threads than items, yet at least one: 3 items on 8 threads start 3. With total 0 a
    // single thread starts, finds nothing to do and ends, and the wait below is over at once.
    const int n = std::max(1, std::min(threads, total));
    for (int t = 0; t < n; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < total; i = next++) {
                // Must not throw: an exception that leaves a std::thread's function ends the
                // process.
                work(i);
                if (++done == total) {
                    // The lock closes the gap between the waiter's test of `done` and its going to
                    // sleep; without it the last notification could fall into that gap and the
                    // wait would run on to its timeout.
                    std::lock_guard<std::mutex> lock(m);
                    cv.notify_all();
                }
            }
        });
    {
        std::unique_lock<std::mutex> lock(m);
        // Wakes every 100 ms to report progress, or at once when the last item is done. Progress
        // is called from this thread with the mutex held; workers need that mutex only after the
        // last item, so a slow callback does not stop the checking.
        while (!cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return done.load() >= total; }))
            if (progress)
                progress(done.load(), total);
    }
    // Needed even though all the work is done: destroying a joinable std::thread ends the process,
    // and the threads still refer to local variables of this function.
    for (std::thread& t : pool)
        t.join();
    // The last report is made here, so the caller sees total of total even if everything finished
    // before the first timeout, or if there was nothing to do.
    if (progress)
        progress(total, total);
}

} // namespace

QList<CheckProblem> CourseCheck::Run(const QSqlDatabase& db, const QString& root, const Options& options)
{
    // Done here on the calling thread, before the workers start to scan pages.
    InitPageScan();
    const QHash<qint64, QString> topics = Names(db, QStringLiteral("SELECT kod_tema, tema FROM tema ORDER BY rowid"));
    const QHash<qint64, QString> disciplines = Names(db, QStringLiteral("SELECT kod_disz, disziplina FROM disciplina ORDER BY rowid"));
    const QHash<qint64, QString> kinds = Names(db, QStringLiteral("SELECT wid, wid_dejat FROM wid ORDER BY rowid"));

    std::vector<LessonRow> lessons;
    {
        QSqlQuery q = Select(db, QStringLiteral("SELECT nn, n_uroka, kod_tema, kod_disz, wid, path_f, kol_wo FROM urok "
                                                "ORDER BY nn IS NULL DESC, nn, rowid"));
        while (q.next()) {
            LessonRow l;
            l.nn = q.value(0);
            l.nUroka = q.value(1);
            l.kodTema = q.value(2);
            l.kodDisz = q.value(3);
            l.wid = q.value(4);
            l.path = q.value(5);
            l.kolWo = q.value(6);
            // Null is tested first, since toLongLong() would turn it into 0 and could match a row
            // whose code is 0.
            l.topic = !l.kodTema.isNull() && topics.contains(l.kodTema.toLongLong());
            l.discipline = !l.kodDisz.isNull() && disciplines.contains(l.kodDisz.toLongLong());
            l.kind = !l.wid.isNull() && kinds.contains(l.wid.toLongLong());
            // Never empty, thanks to the separators, which is what Line relies on to recognise a
            // lesson's problem.
            l.where = QStringLiteral("%1 \u203a %2 \u203a %3")
                          .arg(Place(disciplines, l.kodDisz, tr("discipline %1?")), Place(topics, l.kodTema, tr("topic %1?")),
                               Place(kinds, l.wid, tr("kind %1?")));
            lessons.push_back(l);
        }
    }
    // On a classroom server the keys that grade are the server's.
    if (db::EngineOf(db) == db::Engine::Server) {
        // A copy of QSqlDatabase is a handle to the same connection, so nothing new is opened.
        QSqlDatabase server = db;
        const bool withKeys = schema::HasServerGrading(server);
        for (LessonRow& l : lessons) {
            // Only tests that name a folder get a ServerKey, since the path is what the stored key
            // is looked up by. For the rest serverKey stays unset; a test without a path is
            // reported before its key matters.
            if (KindOf(l.wid) != kTest || l.path.toString().isEmpty())
                continue;
            ServerKey k;
            // Without the server's grading tables there is no lookup and stored stays false, so
            // each such test whose folder exists is reported as having no key on the server.
            k.stored = withKeys && schema::StoredKey(server, l.path.toString(), &k.lines);
            l.serverKey = k;
        }
    }

    MediaProbe probe(options.cacheFile);
    // One list per lesson, made before the threads start and never resized while they run. Each
    // worker writes only to the list of its index, so no lock is needed and the report follows the
    // order of the lessons, not the timing of the threads.
    std::vector<QList<CheckProblem>> found(lessons.size());
    // Absolute and cleaned once, so that the test for paths out of the root compares like with
    // like.
    const QString base = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // A number given in the options is taken as it is; otherwise the processor's count, but at
    // least 2, so that one slow file does not hold up the whole check on a single core.
    const int threads = options.threads > 0 ? options.threads : std::max(2, QThread::idealThreadCount());
    Parallel(int(lessons.size()), threads, [&](int i) { CheckLesson(lessons[size_t(i)], base, probe, found[size_t(i)]); },
             options.progress);
    // After Parallel has joined its threads, so that results of all probes are in and nothing
    // changes them meanwhile.
    probe.Save();

    // A lesson the list never opens is its own problem, named after the one it opens.
    const QList<SharedListText> shared = ListTexts::Find(db);
    for (const SharedListText& s : shared) {
        if (s.list != SharedListText::List::Lesson)
            continue;
        // Finds the lesson that the list never opens by its nn. Only the first match gets the
        // problem, so rows that share a number do not repeat it. Appending to found[i] is possible
        // here because the workers have ended.
        for (size_t i = 0; i < lessons.size(); ++i) {
            if (lessons[i].nn.isNull() || lessons[i].nn.toLongLong() != s.other)
                continue;
            Sink sink{CheckProblem{}, &found[i]};
            sink.base.nn = lessons[i].nn;
            sink.base.where = lessons[i].where;
            sink.base.path = lessons[i].path.toString();
            sink.Add(Severity::Error, "list-text-shared",
                     tr("%1; %2").arg(ListTexts::Describe(s), ListTexts::LessonFix(db, s.wid, s.text, options.store)));
            break;
        }
    }
    // Lessons come first, in order of nn, then the faults of the tables.
    QList<CheckProblem> all;
    for (const QList<CheckProblem>& f : found)
        all += f;
    CheckRows(db, shared, all);
    // Lessons that share a number and a file say the same thing twice: once is enough.
    QSet<QString> said;
    all.removeIf([&](const CheckProblem& p) {
        const QString line = p.code + QLatin1Char(' ') + Line(p);
        if (said.contains(line))
            return true;
        said.insert(line);
        return false;
    });
    return all;
}

// Checks a single file or test folder that need not belong to a lesson row. The path must exist
// exactly as given, as case is not ignored here. No server key is passed, so a test is judged by
// the otwet.txt in its folder. The problems carry the path but no place, so Line prints just their
// message.
QList<CheckProblem> CourseCheck::CheckFile(const QString& localPath, const QVariant& wid, const QVariant& kolWo,
                                           MediaProbe& probe)
{
    InitPageScan();
    QList<CheckProblem> out;
    Sink sink{CheckProblem{}, &out};
    sink.base.path = localPath;
    if (!QFileInfo::exists(localPath)) {
        sink.Add(Severity::Error, "lesson-file-missing", tr("no such file"));
        return out;
    }
    CheckTarget(localPath, wid, kolWo, probe, sink);
    return out;
}

// Collects a page and the files it needs, following references from page to page. The result
// starts with the page itself and holds each file once. Targets that lead out of the page's folder
// are not followed; they go to `outside`, if given, as the page spells them. References to nothing
// or to a folder are skipped silently.
QStringList CourseCheck::PageFiles(const QString& page, QStringList* outside)
{
    InitPageScan();
    const QString folder = QFileInfo(page).absolutePath();
    QStringList files{QFileInfo(page).absoluteFilePath()};
    QSet<QString> seen(files.begin(), files.end());
    // An index, not a range-for, because the list grows while it is walked and is its own queue.
    // If a.htm refers to b.htm and c.css, and b.htm back to a.htm, the list becomes a, b, c;
    // `seen` stops the circle.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!IsPageFile(files[i]))
            continue;
        // References are resolved from the folder of the page that holds them, but the test below
        // measures them against the first page's folder. From "sub/b.htm" the target "../a.gif" is
        // therefore still inside.
        const QString at = QFileInfo(files[i]).absolutePath();
        for (const PageScan::Reference& ref : ScanPage(files[i]).references) {
            const Resolved r = ResolveUnder(at, QUrl::fromPercentEncoding(ref.target.toUtf8()));
            if (r.found == Found::Missing || QFileInfo(r.local).isDir())
                continue;
            const QString rel = QDir(folder).relativeFilePath(r.local);
            if (rel == QLatin1String("..") || rel.startsWith(QLatin1String("../"))) {
                if (outside)
                    *outside << ref.target;
                continue;
            }
            if (!seen.contains(r.local)) {
                seen.insert(r.local);
                files << r.local;
            }
        }
    }
    return files;
}

// Counts the question pages that run on from 1.htm without a gap, letter case ignored: with 1, 2
// and 4 the result is 2, and without 1.htm it is 0. MissingQuestionPages names the gaps that stop
// the count.
int CourseCheck::QuestionPages(const QString& localFolder)
{
    const QStringList entries = QDir(localFolder).entryList(QDir::Files);
    QSet<QString> lower;
    for (const QString& e : entries)
        lower.insert(e.toLower());
    int n = 0;
    while (lower.contains(QStringLiteral("%1.htm").arg(n + 1)))
        ++n;
    return n;
}

// Names the gaps below the highest numbered page: for 1, 2 and 5 it gives 3 and 4. Pages missing
// at the end cannot be seen from the folder alone, and a folder without numbered pages gives an
// empty list.
QList<int> CourseCheck::MissingQuestionPages(const QString& localFolder)
{
    static const QRegularExpression numbered(QStringLiteral("^([1-9][0-9]{0,8})\\.htm$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QSet<int> present;
    int highest = 0;
    for (const QString& e : QDir(localFolder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = numbered.match(e);
        if (m.hasMatch()) {
            present.insert(m.captured(1).toInt());
            highest = std::max(highest, m.captured(1).toInt());
        }
    }
    QList<int> missing;
    // The limit of 1000 bounds the work: a single stray "999999999.htm" would otherwise list
    // nearly a billion numbers.
    for (int q = 1; q < highest && missing.size() < 1000; ++q)
        if (!present.contains(q))
            missing << q;
    return missing;
}

// One problem as a line of text, such as "error: lesson 12 (Physics › Optics › Video) video\a.avi:
// message". Run also uses it to recognise repeated problems, so whatever is left out here no
// longer keeps two problems with the same code apart.
QString CourseCheck::Line(const CheckProblem& p)
{
    const QString severity = p.isError() ? tr("error") : tr("warning");
    if (p.where.isEmpty())
        return NameRules::Escaped(QStringLiteral("%1: %2").arg(severity, p.message));
    QString subject = tr("lesson %1 (%2)").arg(p.nn.isNull() ? QStringLiteral("?") : p.nn.toString(), p.where);
    if (!p.path.isEmpty())
        subject += QLatin1Char(' ') + p.path;
    // The three texts are given to one arg() call, which replaces the markers in a single pass;
    // with chained calls a "%2" inside a path or message would be taken for a marker.
    return NameRules::Escaped(QStringLiteral("%1: %2: %3").arg(severity, subject, p.message));
}

// The problem as one compact JSON object without line breaks between its parts. An empty number or
// path becomes null and is not left out, so the set of keys is the same for each problem. Severity
// is a fixed English word here, unlike the translated one in Line.
QString CourseCheck::Json(const CheckProblem& p)
{
    QJsonObject o;
    o.insert(QStringLiteral("severity"), p.isError() ? QStringLiteral("error") : QStringLiteral("warning"));
    o.insert(QStringLiteral("code"), p.code);
    o.insert(QStringLiteral("nn"), p.nn.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.nn.toLongLong()));
    o.insert(QStringLiteral("path"), p.path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.path));
    o.insert(QStringLiteral("message"), p.message);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
