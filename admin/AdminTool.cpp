/*
 * Turns one command line into the run of one command and an exit code. RunAdminTool answers
 * requests for help itself, looks the leading words up in a fixed command table, has Parse sort
 * the remaining words into options and positional arguments as that command declares them, and
 * calls the command's run function with the result. Parsing and running share one try block, so a
 * command reports failure by throwing, and the wording and the exit code are settled in one place.
 */
#include "admin/AdminTool.h"

#include "admin/AdminCommands.h"
#include "command/AdminCommand.h"
#include "command/ToolError.h"
#include "course/CourseCommands.h"
#include "legacy/LegacyCommands.h"
#include "report/ReportCommands.h"

#include <QCoreApplication>
#include <QList>

namespace {

const char* const kProgram = "uchebnik-admin";

using Args = AdminArgs;
using Command = AdminCommand;

// Every command, in the order the overview lists them.
const QList<Command>& Commands()
{
    // Built on the first call and kept until the program ends, which lets FindCommand hand out
    // pointers into it. Texts that pass through tr(), as in DemoCommand, are fixed at that moment,
    // so a translator has to be installed earlier.
    static const QList<Command> commands = {
        InitCommand(),
        DemoCommand(),
        ImportCommand(),
        StudentsListCommand(),
        StudentsAddCommand(),
        PasswdCommand(),
        ExportJournalCommand(),
        CopyStoreCommand(),
        UpgradeCommand(),
        ReportCommand(),
        CheckCommand(),
        CourseShowCommand(),
        SpecialityAddCommand(),
        GroupAddCommand(),
        GroupListCommand(),
        DisciplineAddCommand(),
        TopicAddCommand(),
        KindListCommand(),
        KindAddCommand(),
        LessonAddCommand(),
        TestAddCommand(),
        LessonRemoveCommand(),
        KeyLoadCommand(),
    };
    return commands;
}

QString Overview()
{
    QString s = AdminTool::tr("Usage: %1 COMMAND [ARGUMENTS]\n\n"
                              "Administration of the electronic textbook's course store (DIR/uchebnik.sqlite).\n\n"
                              "Commands:\n")
                    .arg(QLatin1String(kProgram));
    for (const Command& c : Commands()) {
        // A usage of up to 36 characters is padded to that width: "copy-store DIR --server
        // CONNINFO" has 32 and gets four blanks. A longer one takes a line of its own, with the
        // summary below it behind 36 blanks, so the summaries share one column.
        if (c.usage.size() <= 36)
            s += QStringLiteral("  %1 %2\n").arg(c.usage, -36).arg(c.summary);
        else
            s += QStringLiteral("  %1\n  %2 %3\n").arg(c.usage, QString(36, QLatin1Char(' ')), c.summary);
    }
    s += QStringLiteral("  %1 %2\n").arg(QStringLiteral("help [COMMAND]"), -36).arg(AdminTool::tr("this text, or a command's help"));
    s += QStringLiteral("  %1 %2\n").arg(QStringLiteral("--version"), -36).arg(AdminTool::tr("the program's version"));
    s += AdminTool::tr("\n\"%1 COMMAND --help\" describes a command.\n"
                       "Exit codes: 0 done, 1 failed, 2 wrong use of the command line.\n")
             .arg(QLatin1String(kProgram));
    return s;
}

QString CommandHelp(const Command& c)
{
    return AdminTool::tr("Usage: %1 %2\n\n%3").arg(QLatin1String(kProgram), c.usage, c.help);
}

// The command named by the first one or two words, and how many words it took.
const Command* FindCommand(const QStringList& args, int& words)
{
    for (const Command& c : Commands()) {
        const QStringList name = c.name.split(QLatin1Char(' '));
        // Whole words are compared, and the first match wins: if one command's name were the
        // opening word of another's, the longer name would have to stand earlier in the list.
        if (args.size() >= name.size() && args.mid(0, name.size()) == name) {
            words = int(name.size());
            return &c;
        }
    }
    return nullptr;
}

bool IsHelp(const QString& a)
{
    return a == QLatin1String("--help") || a == QLatin1String("-h");
}

Args Parse(const Command& c, const QStringList& rest)
{
    Args a;
    bool optionsEnded = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QString& arg = rest[i];
        // A lone "-" is an argument, and so is every word after "--", which is how a name that
        // begins with a dash can be given.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            a.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool inlineValue = false;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // Cut at the first "=" only, since the value may hold more of them: "--server=host=a
        // dbname=b" gives the name "--server" and the value "host=a dbname=b".
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inlineValue = true;
        }
        if (c.listOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= rest.size())
                    throw EUsageError(AdminTool::tr("%1 needs a value.").arg(name));
                // The next word is the value whatever it looks like, a leading dash included.
                // Stepping i keeps the loop from reading it again as an argument.
                value = rest[++i];
            }
            a.lists[name] << value;
        } else if (c.valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= rest.size())
                    throw EUsageError(AdminTool::tr("%1 needs a value.").arg(name));
                value = rest[++i];
            }
            // A list option collects its occurrences, but a value option holds one value, and
            // insert() would silently replace the first.
            if (a.values.contains(name))
                throw EUsageError(AdminTool::tr("%1 is given twice.").arg(name));
            a.values.insert(name, value);
        } else if (c.flagOptions.contains(name) && !inlineValue) {
            a.flags.insert(name);
        } else {
            // A flag written with a value, such as "--no-bom=1", ends here too.
            throw EUsageError(AdminTool::tr("\"%1\" knows no option %2.").arg(c.name, name));
        }
    }
    // --server in place of DIR: the other arguments keep their places.
    if (c.serverReplacesDir && a.values.contains(kServerOption))
        a.positional.prepend(QString());
    // The empty DIR put in front counts: "export-journal --server X" has one argument and passes,
    // while "export-journal --server X folder" has two and is refused below because of "folder".
    if (a.positional.size() < c.arguments.size())
        throw EUsageError(AdminTool::tr("%1 is missing.").arg(c.arguments[a.positional.size()]));
    if (a.positional.size() > c.arguments.size() + c.optionalArguments.size())
        throw EUsageError(AdminTool::tr("\"%1\" takes no further argument \"%2\".")
                              .arg(c.name, a.positional[c.arguments.size() + c.optionalArguments.size()]));
    // An empty NAME is refused by its command, which knows what it names.
    for (qsizetype i = c.serverReplacesDir && a.values.contains(kServerOption) ? 1 : 0; i < a.positional.size(); ++i)
        if (a.positional[i].isEmpty() && (i >= c.arguments.size() || c.arguments[i] != QLatin1String("NAME")))
            throw EUsageError(AdminTool::tr("An empty argument was given; name a folder or a code."));
    return a;
}

// Every message after "uchebnik-admin: " starts alike, whether the tool or the engine wrote it.
QString Sentence(QString text)
{
    // front() must not be called on an empty string. Text that opens with an option name, a digit
    // or a quote stays as it is.
    if (!text.isEmpty() && text.front().isLower())
        text.front() = text.front().toUpper();
    return text;
}

} // namespace

int RunAdminTool(const QStringList& args, const AdminIo& io)
{
    const QString program = QLatin1String(kProgram);
    // A bare call is wrong use, so the overview goes to Err with kExitUsage; help that was asked
    // for goes to Out with kExitOk.
    if (args.isEmpty()) {
        io.Err(Overview());
        return kExitUsage;
    }
    if (IsHelp(args.first()) || (args.first() == QLatin1String("help") && args.size() == 1)) {
        io.Out(Overview());
        return kExitOk;
    }
    int words = 0;
    const bool helpCommand = args.first() == QLatin1String("help");
    // "help copy-store" is looked up as "copy-store". The list cannot be empty, because a lone
    // "help" has already returned, so first() below is valid.
    const QStringList named = helpCommand ? args.mid(1) : args;
    const Command* command = FindCommand(named, words);
    if (!command) {
        // "students" alone, or an unknown word.
        const QString word = named.first();
        // Gathers the words that may follow this one. The blank added to the word keeps "copy"
        // from matching "copy-store".
        QStringList next;
        for (const Command& c : Commands())
            if (c.name.startsWith(word + QLatin1Char(' ')))
                next << QLatin1Char('"') + c.name.mid(word.size() + 1) + QLatin1Char('"');
        if (!next.isEmpty())
            io.Err(AdminTool::tr("%1: \"%2\" needs %3.\n\n").arg(program, word, next.join(AdminTool::tr(" or "))));
        else
            io.Err(AdminTool::tr("%1: unknown command \"%2\".\n\n").arg(program, word));
        io.Err(Overview());
        return kExitUsage;
    }
    const QStringList rest = named.mid(words);
    // Tested before Parse, so help is given even when required arguments are missing or other
    // options are wrong.
    if (helpCommand || std::any_of(rest.begin(), rest.end(), IsHelp)) {
        io.Out(CommandHelp(*command));
        return kExitOk;
    }
    try {
        const Args parsed = Parse(*command, rest);
        return command->run(parsed, io);
    } catch (const EUsageError& e) {
        io.Err(AdminTool::tr("%1: %2\nUsage: %1 %3\n\"%1 %4 --help\" tells more.\n")
                   .arg(program, Sentence(e.Message()), command->usage, command->name));
        return kExitUsage;
    } catch (const Exception& e) {
        QString text = Sentence(e.Message());
        if (!text.isEmpty() && text.back() > QLatin1Char('.'))
            text += QLatin1Char('.');
        io.Err(QStringLiteral("%1: %2\n").arg(program, text));
        return kExitFailed;
    } catch (const std::exception& e) {
        io.Err(QStringLiteral("%1: %2\n").arg(program, Sentence(QString::fromLocal8Bit(e.what()))));
        return kExitFailed;
    }
}
