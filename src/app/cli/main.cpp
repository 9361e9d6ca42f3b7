// SPDX-License-Identifier: AGPL-3.0-or-later
// dorvane-kestrum-cli: the scripting commands of the running application from a shell. It prints the
// answer to standard output and exits 0, or prints the reason to standard error and exits non-zero:
// 1 the application refused or failed the command, 2 the command line is wrong, 3 no application runs.
#include "app/ZRScriptingService.h"
#include "app/ZRSingleInstance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

enum ExitStatus { succeeded = 0, refused = 1, usage = 2, notRunning = 3 };

// An export of a large library takes its time; a hung application is still given up on eventually.
constexpr int callMilliseconds = 10 * 60 * 1000;

int fail(ExitStatus status, const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return status;
}

// The short names a shell user types, for the entities the application exports (their own names pass as
// they are); none for another name, which the command line refuses itself rather than pass on to an
// answer in the application's internal terms.
std::optional<QString> entityName(const QString &given)
{
    static const QHash<QString, QString> names = {
        {u"documents"_s, u"DocumentSchema"_s},
        {u"categories"_s, u"CategorySchema"_s},
        {u"contacts"_s, u"ContactSchema"_s},
        {u"tags"_s, u"TagSchema"_s},
    };
    if (const auto found = names.constFind(given); found != names.cend())
        return *found;
    // Scripts written against the application's own names keep working.
    if (std::find(names.cbegin(), names.cend(), given) != names.cend())
        return given;
    return std::nullopt;
}

// The D-Bus errors that mean nobody owns the application's name: it is not running (or runs for
// another user's session).
bool meansNotRunning(const QString &errorName)
{
    return errorName == u"org.freedesktop.DBus.Error.ServiceUnknown"_s
           || errorName == u"org.freedesktop.DBus.Error.NameHasNoOwner"_s;
}

// The help of one command, its name in the usage line where the parser, which never saw it, leaves it
// out; the program ends with success, having asked the application nothing.
[[noreturn]] void showCommandHelp(const QCommandLineParser &parser, const QString &command)
{
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(u" [options]"_s);
    if (options >= 0)
        text.insert(options, u' ' + command);
    QTextStream(stdout) << text;
    std::exit(succeeded);
}

QString absolute(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

std::optional<QVariantMap> exportArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption entity(u"entity"_s,
                                    u"documents (default), categories, contacts or tags."_s,
                                    u"name"_s);
    const QCommandLineOption paid(u"paid"_s, u"Only paid documents."_s);
    const QCommandLineOption confirmed(u"confirmed"_s, u"Only confirmed documents."_s);
    const QCommandLineOption mark(u"mark"_s, u"Only marked documents."_s);
    const QCommandLineOption dateType(u"date-type"_s,
                                      u"The date the bounds compare (date by default)."_s,
                                      u"name"_s);
    const QCommandLineOption from(u"from"_s, u"Lower bound, inclusive: YYYY-MM-DD or ISO 8601."_s, u"date"_s);
    const QCommandLineOption to(u"to"_s, u"Upper bound, inclusive: YYYY-MM-DD or ISO 8601."_s, u"date"_s);
    const QCommandLineOption format(u"format"_s, u"json (default) or plist."_s, u"format"_s);
    const QCommandLineOption file(u"file"_s,
                                  u"Write the export to this file instead of standard output."_s,
                                  u"path"_s);
    parser.addOptions({entity, paid, confirmed, mark, dateType, from, to, format, file});
    parser.setApplicationDescription(
        u"Prints the records of the open library as JSON (or an XML property list), or writes them to a file."_s);
    if (parser.parse(arguments) && parser.isSet(u"help"_s))
        showCommandHelp(parser, u"export"_s);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        fail(usage, parser.errorText().isEmpty() ? u"export takes options only"_s : parser.errorText());
        return std::nullopt;
    }
    QVariantMap map;
    if (parser.isSet(entity)) {
        const std::optional<QString> name = entityName(parser.value(entity));
        if (!name) {
            fail(usage,
                 u"--entity must be documents, categories, contacts or tags, not \"%1\""_s.arg(
                     parser.value(entity)));
            return std::nullopt;
        }
        map.insert(QString(), *name);
    }
    for (const auto &[option, key] :
         {std::pair{&paid, u"paid"_s}, {&confirmed, u"confirmed"_s}, {&mark, u"mark"_s}}) {
        if (parser.isSet(*option))
            map.insert(key, true);
    }
    if (parser.isSet(dateType))
        map.insert(u"dateType"_s, parser.value(dateType));
    if (parser.isSet(from))
        map.insert(u"from"_s, parser.value(from));
    if (parser.isSet(to))
        map.insert(u"to"_s, parser.value(to));
    if (parser.isSet(format))
        map.insert(u"format"_s, parser.value(format));
    if (parser.isSet(file))
        map.insert(u"file"_s, absolute(parser.value(file)));
    return map;
}

std::optional<QVariantMap> importArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption type(u"type"_s, u"url (default), path, json, mail or html."_s, u"type"_s);
    parser.addOption(type);
    parser.addPositionalArgument(u"value"_s, u"What to import; \"-\" reads it from standard input."_s);
    parser.setApplicationDescription(u"Hands something to the open library, which imports it."_s);
    if (parser.parse(arguments) && parser.isSet(u"help"_s))
        showCommandHelp(parser, u"import"_s);
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1) {
        fail(usage, parser.errorText().isEmpty() ? u"import takes exactly one value"_s : parser.errorText());
        return std::nullopt;
    }
    const QString kind = parser.isSet(type) ? parser.value(type) : u"url"_s;
    const QString given = parser.positionalArguments().constFirst();
    QVariantMap map;
    if (parser.isSet(type))
        map.insert(u"type"_s, kind);
    if (given == u"-"_s) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            fail(usage, u"standard input cannot be read"_s);
            return std::nullopt;
        }
        const QByteArray bytes = input.readAll();
        // A mail or a page is handed over byte for byte; the other kinds are texts.
        if (kind == u"mail"_s || kind == u"html"_s)
            map.insert(QString(), bytes);
        else
            map.insert(QString(), QString::fromUtf8(bytes).trimmed());
    } else {
        map.insert(QString(), kind == u"path"_s ? absolute(given) : given);
    }
    return map;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"dorvane-kestrum-cli"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Exports records of the open library, or imports into it.\n\n"
        "Commands:\n"
        "  export [options]            prints the records of the open library\n"
        "  import [--type TYPE] VALUE  hands something to the open library\n\n"
        "\"dorvane-kestrum-cli COMMAND --help\" lists the options of a command."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"command"_s, u"export or import"_s);
    QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    if (command != u"export"_s && command != u"import"_s) {
        parser.parse(arguments);
        if (parser.isSet(u"help"_s))
            parser.showHelp(succeeded);
        return fail(usage, u"usage: dorvane-kestrum-cli export [options] | import [--type TYPE] VALUE"_s);
    }
    arguments.removeAt(1);
    parser.clearPositionalArguments();
    const std::optional<QVariantMap> map =
        command == u"export"_s ? exportArguments(parser, arguments) : importArguments(parser, arguments);
    if (!map)
        return usage;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(notRunning, u"no session bus: "_s + bus.lastError().message());
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ZRSingleInstance::serviceName),
                                                       QString::fromLatin1(ZRScriptingService::objectPath),
                                                       QString::fromLatin1(ZRScriptingService::interfaceName),
                                                       command == u"export"_s ? u"Export"_s : u"Import"_s);
    call << *map;
    // Not started on demand: an export needs the library the user has open.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, callMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (reply.errorName() == QString::fromLatin1(ZRScriptingService::failedError))
            return fail(refused, reply.errorMessage());
        if (meansNotRunning(reply.errorName()))
            return fail(notRunning,
                        u"Dorvane Kestrum is not running. Start it, open a library and try again."_s);
        return fail(notRunning, u"Dorvane Kestrum does not answer: "_s + reply.errorMessage());
    }
    // The file holds the export already; printing it too would flood the terminal.
    if (map->contains(u"file"_s))
        return succeeded;
    const QByteArray text = reply.arguments().value(0).toString().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    if (!text.endsWith('\n'))
        std::fputc('\n', stdout);
    return succeeded;
}
