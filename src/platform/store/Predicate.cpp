// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/Predicate.h"

#include "platform/store/PredicateParserPrivate.h"

#include <utility>

using namespace Qt::StringLiterals;

// Builds conditions as trees of nodes and writes them out as text. Each factory fills a fresh node
// and hands it to the private constructor, which keeps it as const, so a tree no longer changes
// once a predicate holds it. Copies of a predicate, also those inside a compound one, share the
// node instead of cloning it. The kind says which fields count, and the rest keep their defaults.
// The description walks the tree recursively, with expressions and operators supplying their own
// pieces.
struct Predicate::Node {
    Kind kind = Kind::truePredicate;
    QList<Predicate> subpredicates;
    PredicateExpression left;
    PredicateExpression right;
    PredicateOperator op = PredicateOperator::equalTo;
    PredicateOptions options;
    PredicateModifier modifier = PredicateModifier::direct;
};

namespace
{

// The switch names every operator and has no default, so a compiler that warns about unhandled
// enum values points here when one is added.
QString operatorText(PredicateOperator op)
{
    switch (op) {
    case PredicateOperator::equalTo:
        return u"=="_s;
    case PredicateOperator::notEqualTo:
        return u"!="_s;
    case PredicateOperator::lessThan:
        return u"<"_s;
    case PredicateOperator::lessThanOrEqualTo:
        return u"<="_s;
    case PredicateOperator::greaterThan:
        return u">"_s;
    case PredicateOperator::greaterThanOrEqualTo:
        return u">="_s;
    case PredicateOperator::contains:
        return u"CONTAINS"_s;
    case PredicateOperator::beginsWith:
        return u"BEGINSWITH"_s;
    case PredicateOperator::endsWith:
        return u"ENDSWITH"_s;
    case PredicateOperator::like:
        return u"LIKE"_s;
    case PredicateOperator::in:
        return u"IN"_s;
    }
    return {};
}

} // namespace

// Like the two factories below, it sets only the field that goes with its kind; the others stay
// empty, so the kind must be checked before a field is read.
PredicateExpression PredicateExpression::key(const QString &key)
{
    PredicateExpression expression;
    expression.m_kind = Kind::key;
    expression.m_key = key;
    return expression;
}

PredicateExpression PredicateExpression::constant(const StoreValue &value)
{
    PredicateExpression expression;
    expression.m_kind = Kind::constant;
    expression.m_value = value;
    return expression;
}

PredicateExpression PredicateExpression::list(const QList<StoreValue> &values)
{
    PredicateExpression expression;
    expression.m_kind = Kind::list;
    expression.m_values = values;
    return expression;
}

QString PredicateExpression::description() const
{
    switch (m_kind) {
    case Kind::key:
        return m_key;
    case Kind::constant:
        return m_value.description();
    case Kind::list: {
        QStringList items;
        // The items are joined by a comma and a space inside braces, so an empty list reads {}.
        for (const StoreValue &value : m_values)
            items.append(value.description());
        return u"{"_s + items.join(u", "_s) + u"}"_s;
    }
    }
    return {};
}

// A new node is already the always-true predicate through its defaults. Each call makes its own
// node, so two predicates built this way are not the same tree.
Predicate::Predicate()
    : m_node(std::make_shared<Node>())
{
}

Predicate::Predicate(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{
}

Predicate Predicate::fromFormat(const QString &format, const QList<PredicateArgument> &arguments)
{
    return parsePredicateFormat(format, arguments);
}

Predicate Predicate::falsePredicate()
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::falsePredicate;
    return Predicate(std::move(node));
}

// The parts are stored as given: whether the operator suits the two sides is not checked here.
Predicate Predicate::comparison(const PredicateExpression &left,
                                PredicateOperator op,
                                const PredicateExpression &right,
                                PredicateOptions options,
                                PredicateModifier modifier)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::comparison;
    node->left = left;
    node->right = right;
    node->op = op;
    node->options = options;
    node->modifier = modifier;
    return Predicate(std::move(node));
}

Predicate Predicate::comparison(const QString &key,
                                PredicateOperator op,
                                const StoreValue &value,
                                PredicateOptions options)
{
    // The modifier is left out and so stays direct.
    return comparison(PredicateExpression::key(key), op, PredicateExpression::constant(value), options);
}

// An empty list is accepted here too, and its description is then an empty text.
Predicate Predicate::andPredicate(const QList<Predicate> &subpredicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::andPredicate;
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::orPredicate(const QList<Predicate> &subpredicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::orPredicate;
    node->subpredicates = subpredicates;
    return Predicate(std::move(node));
}

Predicate Predicate::notPredicate(const Predicate &subpredicate)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::notPredicate;
    // Exactly one subpredicate, which the description relies on when it takes the first without
    // looking at the count.
    node->subpredicates = {subpredicate};
    return Predicate(std::move(node));
}

Predicate::Kind Predicate::kind() const
{
    return m_node->kind;
}

// The reference points into the shared node, so it holds only as long as some copy of this
// predicate lives.
const QList<Predicate> &Predicate::subpredicates() const
{
    return m_node->subpredicates;
}

// On a predicate that is no comparison this and the accessors below do not fail but return the
// node's defaults, such as equalTo for the operator.
const PredicateExpression &Predicate::left() const
{
    return m_node->left;
}

const PredicateExpression &Predicate::right() const
{
    return m_node->right;
}

PredicateOperator Predicate::op() const
{
    return m_node->op;
}

PredicateOptions Predicate::options() const
{
    return m_node->options;
}

PredicateModifier Predicate::modifier() const
{
    return m_node->modifier;
}

QString Predicate::description() const
{
    switch (kind()) {
    case Kind::truePredicate:
        return u"TRUEPREDICATE"_s;
    case Kind::falsePredicate:
        return u"FALSEPREDICATE"_s;
    case Kind::comparison: {
        QString text;
        switch (modifier()) {
        case PredicateModifier::direct:
            break;
        case PredicateModifier::any:
            text = u"ANY "_s;
            break;
        case PredicateModifier::all:
            text = u"ALL "_s;
            break;
        case PredicateModifier::none:
            text = u"NONE "_s;
            break;
        }
        // Always in the order c, d: the key title with CONTAINS and both options begins "title
        // CONTAINS[cd] ", and without options the brackets are left out.
        QString flags;
        if (options().caseInsensitive)
            flags += u'c';
        if (options().diacriticInsensitive)
            flags += u'd';
        text += left().description() + u' ' + operatorText(op());
        if (!flags.isEmpty())
            text += u'[' + flags + u']';
        return text + u' ' + right().description();
    }
    case Kind::andPredicate:
    case Kind::orPredicate: {
        QStringList parts;
        for (const Predicate &sub : subpredicates()) {
            // A nested AND or OR gets parentheses so that the grouping survives in the text: a
            // together with (b or c) reads "a AND (b OR c)". An AND directly inside an AND gets
            // them as well, while NOT brings its own.
            const bool compound = sub.kind() == Kind::andPredicate || sub.kind() == Kind::orPredicate;
            parts.append(compound ? u'(' + sub.description() + u')' : sub.description());
        }
        // A single part is written without any AND or OR.
        return parts.join(kind() == Kind::andPredicate ? u" AND "_s : u" OR "_s);
    }
    case Kind::notPredicate:
        return u"NOT ("_s + subpredicates().constFirst().description() + u')';
    }
    return {};
}
