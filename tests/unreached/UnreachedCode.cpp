// SPDX-License-Identifier: AGPL-3.0-or-later
// Lists the classes and free functions declared in the headers under src/ that no file outside tests/
// names: code that is built and tested but that the running application never reaches. Names on the
// allow-list (one "Name  reason" a line; "#" starts a comment) are true entry points and are not reported;
// an allow-list entry that is reached after all, or that no header declares, is reported too, so the list
// stays true. Exits 1 when anything is reported.
//
// usage: dk_unreached_code SRC_FOLDER ALLOW_LIST
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

struct Declaration {
    QString name;
    QString header; // path from the src folder
    bool isClass = false;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Comments, string literals and forward declarations name nothing the program reaches.
QString codeOnly(const QString &text)
{
    static const QRegularExpression noise(uR"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression forward(uR"(\b(?:class|struct)\s+\w+\s*;)"_s);
    QString code = text;
    code.replace(noise, u" "_s);
    code.replace(forward, u" "_s);
    return code;
}

QList<Declaration> declarationsIn(const QString &relative, const QString &code)
{
    // A class or struct with a body at namespace level (not a forward declaration, not a nested type).
    static const QRegularExpression classHead(
        uR"(^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Z]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{)"_s,
        QRegularExpression::MultilineOption);
    // A function declared at namespace level: a line that starts in the first column with a return type
    // and then the function's lower-case name and its parameter list.
    static const QRegularExpression functionHead(
        uR"(^(?!return\b|using\b|typedef\b|template\b|class\b|struct\b|enum\b|namespace\b|friend\b)(?:(?:inline|static|constexpr|extern|\[\[nodiscard\]\])[ \t]+)*[A-Za-z_][\w:<>, \t\*&]*?[ \t\*&]([a-z]\w*)[ \t]*\()"_s,
        QRegularExpression::MultilineOption);
    QList<Declaration> found;
    for (auto it = classHead.globalMatch(code); it.hasNext();)
        found.append({it.next().captured(1), relative, true});
    for (auto it = functionHead.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        if (name.startsWith(u"operator"_s))
            continue;
        found.append({name, relative, false});
    }
    return found;
}

QStringList sourceFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: dk_unreached_code SRC_FOLDER ALLOW_LIST\n");
        return 2;
    }
    const QString root = QFileInfo(arguments.at(1)).absoluteFilePath();

    QHash<QString, QString> allowed; // name -> reason
    const QStringList allowLines = readText(arguments.at(2)).split(u'\n');
    for (const QString &line : allowLines) {
        const QString entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith(u'#'))
            continue;
        const qsizetype gap = entry.indexOf(QRegularExpression(u"\\s"_s));
        if (gap < 0 || entry.mid(gap).trimmed().isEmpty()) {
            std::fprintf(stderr, "allow-list entry without a reason: %s\n", qPrintable(entry));
            return 2;
        }
        allowed.insert(entry.left(gap), entry.mid(gap).trimmed());
    }

    // For each word, the files it appears in and how often it appears in each.
    QHash<QString, QHash<QString, int>> uses;
    QHash<QString, QString> codeOf; // path from the src folder -> the file without comments and strings
    QHash<QString, QSet<QString>> includes; // path from the src folder -> the project headers it includes
    QList<Declaration> declarations;
    static const QRegularExpression word(u"[A-Za-z_]\\w*"_s);
    const QStringList files = sourceFiles(root);
    for (const QString &path : files) {
        const QString relative = QDir(root).relativeFilePath(path);
        const QString text = readText(path);
        static const QRegularExpression include(uR"re(^#include "([^"]+)")re"_s,
                                                QRegularExpression::MultilineOption);
        for (auto it = include.globalMatch(text); it.hasNext();)
            includes[relative].insert(it.next().captured(1));
        const QString code = codeOnly(text);
        codeOf.insert(relative, code);
        if (relative.endsWith(u".h"_s))
            declarations.append(declarationsIn(relative, code));
        for (auto it = word.globalMatch(code); it.hasNext();)
            ++uses[it.next().captured(0)][relative];
    }

    // "Name::" at the start of a line (clang-format puts every definition there) and "~Name" define a
    // class's members; any other mention, a call "Name::member()" inside a body among them, uses it.
    const auto usesClass = [&codeOf](const QString &file, const QString &name) {
        const QRegularExpression use(
            u"(?<!::)(?<!~)\\b%1\\b(?!\\s*::)|^[ \\t]+[^\\n]*(?<!~)\\b%1\\s*::"_s.arg(name),
            QRegularExpression::MultilineOption);
        return use.match(codeOf.value(file)).hasMatch();
    };
    // The header, the files that implement it and its private half do not count, nor the files that only
    // define the class's members; a function called by another one of its own file does, past the one
    // mention that defines it.
    const auto reachedAlone = [&uses, &usesClass, &includes](const Declaration &declaration) {
        const QString stem = declaration.header.chopped(2);
        const QString implementation = stem + u".cpp"_s;
        const QString privateHalf = stem + u"Private.h"_s;
        const QHash<QString, int> &in = uses[declaration.name];
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            // A file that includes the private half is part of the class's own implementation.
            if (it.key() == declaration.header
                || (declaration.isClass
                    && (it.key() == privateHalf || includes.value(it.key()).contains(privateHalf))))
                continue;
            if (declaration.isClass) {
                if (it.key() != implementation && usesClass(it.key(), declaration.name))
                    return true;
            } else if (it.key() != implementation || it.value() > 1) {
                return true;
            }
        }
        return false;
    };
    QList<Declaration> unique;
    QSet<QString> declared;
    for (const Declaration &declaration : std::as_const(declarations)) {
        if (!declared.contains(declaration.name)) {
            declared.insert(declaration.name);
            unique.append(declaration);
        }
    }
    // A function its header declares that files outside the header's own class use: a maker or a
    // registration that hands that class out.
    const auto usedOutsideItsClass = [&uses, &includes](const Declaration &declaration) {
        const QString stem = declaration.header.chopped(2);
        const QString privateHalf = stem + u"Private.h"_s;
        const QHash<QString, int> &in = uses[declaration.name];
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            if (it.key() != declaration.header && it.key() != stem + u".cpp"_s && it.key() != privateHalf
                && !includes.value(it.key()).contains(privateHalf))
                return true;
        }
        return false;
    };
    // A class that only its own files use is reached when its own file uses it beyond defining its
    // members ("Name::" at a line's start and "~Name" define) and: for the class the header is named
    // after, a function of the header is used outside the class (it hands the class out); for a helper
    // type (a result, an exception it throws), anything else the header declares is reached.
    QSet<QString> liveHeaders;
    QSet<QString> headersHandingOut;
    for (const Declaration &declaration : std::as_const(unique)) {
        if (reachedAlone(declaration))
            liveHeaders.insert(declaration.header);
        if (!declaration.isClass && usedOutsideItsClass(declaration))
            headersHandingOut.insert(declaration.header);
    }
    const auto reachedThroughItsHeader = [&](const Declaration &declaration) {
        if (!declaration.isClass || !usesClass(declaration.header.chopped(2) + u".cpp"_s, declaration.name))
            return false;
        const bool main = QFileInfo(declaration.header).completeBaseName() == declaration.name;
        return main ? headersHandingOut.contains(declaration.header)
                    : liveHeaders.contains(declaration.header);
    };
    QStringList reported;
    for (const Declaration &declaration : std::as_const(unique)) {
        const bool reached = reachedAlone(declaration) || reachedThroughItsHeader(declaration);
        const QString kind = declaration.isClass ? u"class"_s : u"function"_s;
        if (!reached && !allowed.contains(declaration.name))
            reported.append(u"unreached %1 %2 (src/%3)"_s.arg(kind, declaration.name, declaration.header));
        if (reached && allowed.contains(declaration.name))
            reported.append(
                u"allow-listed %1 %2 is reached: take it off the list"_s.arg(kind, declaration.name));
    }
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        if (!declared.contains(it.key()))
            reported.append(u"allow-listed %1 is declared in no header under src/"_s.arg(it.key()));
    }

    QTextStream out(stdout);
    for (const QString &line : std::as_const(reported))
        out << line << '\n';
    out << declared.size() << " names checked, " << reported.size() << " reported\n";
    return reported.isEmpty() ? 0 : 1;
}
