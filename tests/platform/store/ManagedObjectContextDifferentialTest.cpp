// SPDX-License-Identifier: AGPL-3.0-or-later
// Random operations on a main context and up to three levels of private children, compared step by step
// with a plain model of what each context must see. Seeded and reproducible: a failing seed prints its
// operations. A short run is part of the suite; a long one is run by hand:
//   DK_STORE_DIFF_SEEDS=5000 DK_STORE_DIFF_OPERATIONS=200 DK_STORE_DIFF_THREADED_SEEDS=1000
//   dk_platform_store_tests --gtest_filter='ManagedObjectContextDifferentialTest.*'
// (DK_STORE_DIFF_FIRST_SEED runs from another seed on, to repeat a failing one alone.)
#include "ContextTestSupport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// An unset variable and one that is not an integer both give the fallback. A plain 0 is taken as
// given, so zero seeds run nothing and the test passes.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Thrown rather than reported with an ASSERT, which would leave just the innermost function: a
// divergence found deep in a lambda has to end the whole run and reach the seed loop.
struct Divergence : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void diverge(const QString &what)
{
    throw Divergence(what.toStdString());
}

const QString document = u"DocumentSchema"_s;
const QString tag = u"TagSchema"_s;
const QString base = u"BaseSchema"_s;

// The keys the operations use, per entity (the base keys on every entity).
QStringList keysOf(const QString &entity)
{
    if (entity == document)
        return {u"title"_s, u"notes"_s, u"deleted_"_s, u"gross"_s, u"date"_s, u"star"_s, u"content"_s};
    return {u"title"_s, u"notes"_s, u"deleted_"_s};
}

// The second value of each list must not be null: randomCondition() takes values[1] when an
// operator needs a real constant. Only "star" has no null at all.
QList<StoreValue> valuesOf(const QString &key)
{
    if (key == u"gross"_s)
        return {StoreValue(),
                StoreValue(dec("0")),
                StoreValue(dec("5")),
                StoreValue(dec("6")),
                StoreValue(dec("-1.5"))};
    if (key == u"date"_s)
        return {StoreValue(),
                StoreValue(utc(2023, 1, 1)),
                StoreValue(utc(2024, 1, 1)),
                StoreValue(utc(2024, 6, 1, 12, 30))};
    if (key == u"star"_s)
        return {StoreValue(true), StoreValue(false)};
    if (key == u"deleted_"_s)
        return {StoreValue(), StoreValue(true), StoreValue(false)};
    // The values are chosen to part code point order from UTF-16 order. U+1F600 is stored as the
    // units D83D DE00, so by units it sorts before U+FF21, while by code point it sorts after.
    // Null and the empty text are both present because they must stay distinct.
    return {StoreValue(),
            StoreValue(u""_s),
            StoreValue(u"x"_s),
            StoreValue(u"b"_s),
            StoreValue(u"Ab"_s),
            StoreValue(u"abc"_s),
            StoreValue(u"\uFF21"_s),
            StoreValue(u"\U0001F600"_s),
            StoreValue(u"caf\u00e9"_s)};
}

// MARK: the reference: plain values and plain rules

using Values = std::map<QString, StoreValue>;

// A null is kept as a missing key, never as an entry. Whoever reads a value turns "not found" into
// a null StoreValue, and whoever writes a null erases the key.
struct ModelRecord {
    QString entity;
    Values values;
};

// One context's copy of a record. The values may be out of date against the file or the parent,
// which is allowed; "changed" names the keys set here since the last save, and just those count
// when levels are merged.
struct ModelObject {
    ModelRecord record;
    bool inserted = false;
    bool deleted = false;
    std::set<QString> changed;

    // A copy that was merely read has no say in what deeper contexts see, so stateAt() skips
    // objects for which this is false.
    bool hasChanges() const { return inserted || deleted || !changed.empty(); }
};

// Asking for the base entity matches any record, while asking for documents or tags matches that
// entity alone.
bool isKindOf(const QString &entity, const QString &requested)
{
    return requested == base || entity == requested;
}

std::u32string codePoints(const QString &text, bool caseInsensitive)
{
    // UCS-4 makes each code point one element, so "?" takes a whole emoji and comparisons follow
    // code points. Folding comes first, while the text is still a QString.
    const QList<uint> units = (caseInsensitive ? text.toCaseFolded() : text).toUcs4();
    return std::u32string(units.begin(), units.end());
}

// Nil first, then by value: texts by code point, numbers numerically.
int compareValues(const StoreValue &a, const StoreValue &b)
{
    // Two nulls are equal and a null comes before any value. The switch below looks at the kind of
    // a alone, so two values that are not null must be of the same kind.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    auto threeWay = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (a.kind()) {
    case StoreValue::Kind::text:
        return threeWay(codePoints(a.toText(), false), codePoints(b.toText(), false));
    case StoreValue::Kind::decimal:
        return threeWay(a.toDecimal(), b.toDecimal());
    case StoreValue::Kind::date:
        return threeWay(a.toDate().toMSecsSinceEpoch(), b.toDate().toMSecsSinceEpoch());
    case StoreValue::Kind::boolean:
        return threeWay(a.toBool(), b.toBool());
    default:
        diverge(u"a value of an unexpected kind: "_s + a.description());
    }
}

// "?" one code point, "*" any number of them.
bool like(std::u32string_view value, std::u32string_view pattern)
{
    if (pattern.empty())
        return value.empty();
    // The star either stands for nothing and is dropped, or takes one code point and stays. For
    // "*b" on "Ab", dropping it compares "b" with "A" and fails; taking "A" leaves "*b" on "b",
    // where dropping it matches.
    if (pattern.front() == U'*')
        return like(value, pattern.substr(1)) || (!value.empty() && like(value.substr(1), pattern));
    if (value.empty())
        return false;
    return (pattern.front() == U'?' || pattern.front() == value.front())
           && like(value.substr(1), pattern.substr(1));
}

// One key compared with constants, the predicates the operations make.
struct Condition {
    QString key;
    PredicateOperator op;
    QList<StoreValue> constants; // one, or the list of IN
    bool caseInsensitive = false;
};

// The reference's two-valued logic: a condition holds or it does not, with no "unknown" for nulls
// as in SQL. The list of constants must not be empty, since the first one is read before the
// operator is looked at.
bool holds(const Condition &condition, const StoreValue &value)
{
    const StoreValue &constant = condition.constants.front();
    // Null equals null and nothing else. Case folding applies to texts here; other kinds go
    // through compareValues(), whose 0 means equal.
    auto equal = [&](const StoreValue &a, const StoreValue &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() && b.isNull();
        if (a.kind() == StoreValue::Kind::text && b.kind() == StoreValue::Kind::text)
            return codePoints(a.toText(), condition.caseInsensitive)
                   == codePoints(b.toText(), condition.caseInsensitive);
        return compareValues(a, b) == 0;
    };
    switch (condition.op) {
    case PredicateOperator::equalTo:
        return equal(value, constant);
    case PredicateOperator::notEqualTo:
        // A plain negation, so a null value is "not equal" to "x" and the record matches, where
        // SQL's <> would leave it out.
        return !equal(value, constant);
    case PredicateOperator::lessThan:
        // compareValues() puts null below everything, so without the null check a record with no
        // gross would count as less than 5.
        return !value.isNull() && compareValues(value, constant) < 0;
    case PredicateOperator::greaterThanOrEqualTo:
        return !value.isNull() && compareValues(value, constant) >= 0;
    case PredicateOperator::in:
        return std::any_of(condition.constants.begin(), condition.constants.end(), [&](const StoreValue &c) {
            return equal(value, c);
        });
    default:
        break;
    }
    // The remaining operators work on text alone. A null value fails them all, even like "*",
    // which the empty text does match.
    if (value.kind() != StoreValue::Kind::text)
        return false;
    const std::u32string text = codePoints(value.toText(), condition.caseInsensitive);
    const std::u32string needle = codePoints(constant.toText(), condition.caseInsensitive);
    switch (condition.op) {
    case PredicateOperator::contains:
        // The standard search finds an empty needle at position 0. The rule here is that an empty
        // needle matches nothing, so it is tested first, as in the two cases below.
        return !needle.empty() && text.find(needle) != std::u32string::npos;
    case PredicateOperator::beginsWith:
        return !needle.empty() && text.starts_with(needle);
    case PredicateOperator::endsWith:
        return !needle.empty() && text.ends_with(needle);
    case PredicateOperator::like:
        return like(text, needle);
    default:
        return false;
    }
}

// A predicate of up to two conditions: one, both (AND), either (OR) or not the one (NOT).
struct Query {
    // randomQuery() casts a number from 0 to 3 to this type, so the count there has to follow the
    // enumerators here.
    enum class Shape { one, both, either, notOne } shape = Shape::one;
    std::vector<Condition> conditions;
    QString entity;
    std::optional<SortDescriptor> sort;
    int limit = 0;

    // Sort and limit play no part here; expectedAnswer() sorts, and its callers apply the limit.
    bool matches(const ModelRecord &record) const
    {
        if (!isKindOf(record.entity, entity))
            return false;
        auto value = [&](const Condition &c) {
            const auto found = record.values.find(c.key);
            return found == record.values.end() ? StoreValue() : found->second;
        };
        switch (shape) {
        case Shape::one:
            return holds(conditions[0], value(conditions[0]));
        case Shape::both:
            return holds(conditions[0], value(conditions[0])) && holds(conditions[1], value(conditions[1]));
        case Shape::either:
            return holds(conditions[0], value(conditions[0])) || holds(conditions[1], value(conditions[1]));
        case Shape::notOne:
            // The negation is two-valued as well: "gross < 5" is false for a null gross, so its
            // NOT is true and the record matches.
            return !holds(conditions[0], value(conditions[0]));
        }
        return false;
    }

    // The same query in the store's terms. Both the store's request and the reference's answer
    // come from this one object, so they cannot drift apart in what they ask.
    FetchRequest request() const
    {
        QList<Predicate> parts;
        for (const Condition &c : conditions) {
            const PredicateOptions options{c.caseInsensitive, false};
            // IN takes its constants as a list expression; the other operators compare with the
            // first constant alone.
            parts.append(c.op == PredicateOperator::in
                             ? Predicate::comparison(PredicateExpression::key(c.key),
                                                     PredicateOperator::in,
                                                     PredicateExpression::list(c.constants),
                                                     options)
                             : Predicate::comparison(c.key, c.op, c.constants.front(), options));
        }
        FetchRequest request;
        request.entityName = entity;
        switch (shape) {
        case Shape::one:
            request.predicate = parts[0];
            break;
        case Shape::both:
            request.predicate = Predicate::andPredicate(parts);
            break;
        case Shape::either:
            request.predicate = Predicate::orPredicate(parts);
            break;
        case Shape::notOne:
            request.predicate = Predicate::notPredicate(parts[0]);
            break;
        }
        if (sort)
            request.sortDescriptors = {*sort};
        request.fetchLimit = limit;
        return request;
    }
};

// MARK: the run

class DifferentialRun
{
public:
    // The store is opened in the body, not in the initializers, because open() needs m_folder,
    // which is declared after the members initialized here.
    DifferentialRun(std::uint64_t seed, int operations)
        : m_random(seed)
        , m_operations(operations)
        , m_model(loadShippedModel())
    {
        open();
    }

    ~DifferentialRun() { close(); }

    QStringList log() const { return m_log; }

    // Random steps first, then the contexts are folded up from the deepest: each saves into its
    // parent and is dropped. With levels 0, 1 and 2 that is save 2, drop 2, save 1, drop 1, save
    // 0. The final reopen compares the file with m_stored.
    void run()
    {
        for (int i = 0; i < m_operations; ++i)
            step();
        // Everything saved down to the file, which must then hold exactly the reference's records.
        while (m_contexts.size() > 1) {
            saveLevel(static_cast<int>(m_contexts.size()) - 1);
            dropDeepest();
        }
        saveLevel(0);
        reopen();
    }

private:
    // MARK: randomness

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // The draws are 0 to 99, so chance(30) holds for 30 of 100 values. All choices come from the
    // one generator, so adding or removing a draw anywhere changes every later operation of a
    // seed.
    bool chance(int percent) { return pick(100) < percent; }

    template <typename T> T pickOf(const QList<T> &items)
    {
        // The list must not be empty: there is no valid range to draw an index from. Callers with
        // a list that may be empty test it first.
        return items[pick(static_cast<int>(items.size()))];
    }

    // MARK: the reference's view

    // The record as the context at the level sees it, key by key as the saves merge it: each key from
    // the nearest context that changed it, else the file's. Inserted in a context, it is that one's
    // record; deleted in one (or not there at all) it is gone below, whatever they change.
    std::optional<ModelRecord> stateAt(int level, int id) const
    {
        std::optional<ModelRecord> state;
        if (const auto stored = m_stored.find(id); stored != m_stored.end())
            state = stored->second;
        // From the main context inwards, so that a nearer change overwrites a farther one. With
        // title "x" in the file, "b" set at level 0 and gross 5 set at level 1, level 0 sees "b"
        // with the old gross, and level 1 sees "b" with 5.
        for (int l = 0; l <= level; ++l) {
            const auto &objects = m_levels[static_cast<size_t>(l)];
            const auto found = objects.find(id);
            if (found == objects.end() || !found->second.hasChanges())
                continue;
            const ModelObject &object = found->second;
            // Tested before "inserted", because an object inserted and deleted in the same context
            // carries both flags and is gone.
            if (object.deleted)
                return std::nullopt;
            // An inserted object brings its whole record, so nothing from the outer levels is
            // merged in. The loop goes on, as deeper contexts may have changed it since.
            if (object.inserted) {
                state = object.record;
                continue;
            }
            // Changes to a record that no outer level or file holds any more do not bring it back.
            if (!state)
                return std::nullopt;
            for (const QString &key : object.changed) {
                const auto value = object.record.values.find(key);
                if (value == object.record.values.end())
                    state->values.erase(key);
                else
                    state->values[key] = value->second;
            }
        }
        return state;
    }

    // These are candidates, not visible records: deleted ones are included, and callers sort them
    // out through stateAt(). The ordered set also gives the same sequence on each run, which the
    // seeds rely on.
    std::set<int> idsSeenAt(int level) const
    {
        std::set<int> ids;
        for (const auto &[id, record] : m_stored)
            ids.insert(id);
        for (int l = 0; l <= level; ++l)
            for (const auto &[id, object] : m_levels[static_cast<size_t>(l)])
                ids.insert(id);
        return ids;
    }

    // MARK: the store's side

    void open()
    {
        // The main context is level 0, and each context gets an entry in m_levels at the same
        // index. The generation goes up with each opening, so idOf() can tell ids of this opening
        // from earlier ones.
        m_store = std::make_shared<SqliteStore>(m_folder.filePath(u"library.sqlite"_s), m_model);
        m_contexts.push_back(ManagedObjectContext::makeMainContext(m_store));
        m_levels.emplace_back();
        ++m_generation;
    }

    void close()
    {
        // Children go before their parents and the store goes last. Whatever was not saved is lost
        // on both sides, since the reference's levels are dropped together with the contexts.
        while (!m_contexts.empty()) {
            m_contexts.pop_back();
            m_levels.pop_back();
        }
        m_store.reset();
    }

    // Runs the block on the context's queue.
    void on(int level, const std::function<void()> &block)
    {
        ManagedObjectContext &context = *m_contexts[static_cast<size_t>(level)];
        // The main context works on the thread that runs the test, the children on their own
        // queues. Callers read what the block wrote as soon as this returns, so it must have
        // finished by then.
        if (level == 0)
            block();
        else
            context.performAndWait(block);
    }

    // The reference's id of an object the store handed out; one record has one id (per opened file).
    int idOf(const ObjectID &objectID)
    {
        // An id handed out at insertion has to be found here for as long as the file stays open,
        // also after saves. If it is not, the generation check below reports it as a second id.
        if (const auto found = m_ids.find(objectID); found != m_ids.end())
            return found->second;
        const std::int64_t primaryKey = objectID.primaryKey();
        const auto byKey = m_idsByKey.find(primaryKey);
        // A primary key of 0 belongs to a record not yet saved, and such an id should have been
        // known from its insert. Other unknown ids must at least name a row that a save of the
        // main context recorded.
        if (primaryKey == 0 || byKey == m_idsByKey.end())
            diverge(u"an id that no insert made: "_s + objectID.description());
        // After a reopen a record may come with a new id once. A record made in generation 1 and
        // first met in generation 2 is adopted and stamped 2; another differing id for it in
        // generation 2 is a divergence.
        if (m_generations[byKey->second] == m_generation)
            diverge(u"a second id for one record: "_s + objectID.description());
        m_generations[byKey->second] = m_generation;
        m_ids.insert_or_assign(objectID, byKey->second);
        m_objectIDs[byKey->second] = objectID;
        return byKey->second;
    }

    // The object must already be registered, as the reference says it is; nothing is fetched to
    // make up for a missing one. Call it on the level's queue.
    ManagedObject *objectAt(int level, int id)
    {
        ManagedObject *object = m_contexts[static_cast<size_t>(level)]->registeredObject(m_objectIDs.at(id));
        if (!object)
            diverge(u"object "_s + QString::number(id) + u" is not registered at level "_s
                    + QString::number(level));
        return object;
    }

    void compareValuesOf(int level, int id, ManagedObject *object)
    {
        // The expected values are this level's own copy and not stateAt(): a registered object may
        // lag behind other contexts until it is refreshed. All keys are compared, so a stray
        // change to an untouched key shows too.
        const ModelObject &expected = m_levels[static_cast<size_t>(level)].at(id);
        for (const QString &key : keysOf(expected.record.entity)) {
            const auto found = expected.record.values.find(key);
            const StoreValue want = found == expected.record.values.end() ? StoreValue() : found->second;
            const StoreValue got = object->value(key);
            if (!(got == want))
                diverge(
                    u"level %1 object %2 %3: %4, expected %5"_s.arg(level).arg(id).arg(key,
                                                                                       got.description(),
                                                                                       want.description()));
        }
    }

    // MARK: operations

    void step()
    {
        const int level = pick(static_cast<int>(m_contexts.size()));
        // The thresholds are running totals out of 100: insert 0 to 13, update 14 to 27, and so
        // on, with fetch the most frequent at 20. Children are made twice as often as they are
        // dropped (6 against 3), so the runs spend time at depth.
        const int kind = pick(100);
        if (kind < 14)
            insert(level);
        else if (kind < 28)
            update(level);
        else if (kind < 34)
            updateBelow();
        else if (kind < 39)
            remove(level);
        else if (kind < 42)
            removeAbove();
        else if (kind < 52)
            saveLevel(level);
        else if (kind < 72)
            fetch(level);
        else if (kind < 77)
            count(level);
        else if (kind < 80)
            reset(level);
        else if (kind < 84)
            refresh(level);
        else if (kind < 90)
            makeChild();
        else if (kind < 93)
            dropDeepest();
        else
            checkAll();
    }

    // The values a new object starts with, as the model declares them. Null defaults are left out,
    // in keeping with the rule that a null is a missing key.
    Values defaults(const QString &entity) const
    {
        Values values;
        const EntityDescription &description = m_model->requireEntity(entity);
        for (const QString &key : keysOf(entity)) {
            const StoreValue value =
                description.attributes()[static_cast<size_t>(description.attributeIndex(key))].defaultValue;
            if (!value.isNull())
                values[key] = value;
        }
        return values;
    }

    void insert(int level)
    {
        const QString entity = chance(60) ? document : tag;
        const StoreValue title = pickOf(valuesOf(u"title"_s));
        const int id = m_nextId++;
        m_log.append(u"L%1 insert %2 #%3 title %4"_s.arg(level).arg(entity).arg(id).arg(title.description()));
        on(level, [&] {
            ManagedObject *object = m_contexts[static_cast<size_t>(level)]->insertObject(entity);
            object->setValue(u"title"_s, title);
            m_objectIDs[id] = object->objectID();
            m_ids.insert_or_assign(object->objectID(), id);
            m_generations[id] = m_generation;
        });
        // The title is not listed as changed: an inserted object carries its whole record to the
        // parent or the file. A null title has to erase the entry, since a default may have put
        // one there.
        ModelObject object{{entity, defaults(entity)}, true, false, {}};
        if (!title.isNull())
            object.record.values[u"title"_s] = title;
        else
            object.record.values.erase(u"title"_s);
        m_levels[static_cast<size_t>(level)][id] = std::move(object);
    }

    // A registered object of the level that is not deleted, or -1.
    int registeredAt(int level, bool savedOnly = false)
    {
        // Ids count from 1, so -1 cannot be mistaken for one. Nothing is drawn from the generator
        // when the list is empty.
        QList<int> ids;
        for (const auto &[id, object] : m_levels[static_cast<size_t>(level)])
            if (!object.deleted && (!savedOnly || !object.inserted))
                ids.append(id);
        return ids.isEmpty() ? -1 : pickOf(ids);
    }

    void update(int level)
    {
        if (const int id = registeredAt(level); id >= 0)
            update(level, id);
    }

    void update(int level, int id)
    {
        ModelObject &expected = m_levels[static_cast<size_t>(level)][id];
        QString key = pickOf(keysOf(expected.record.entity));
        StoreValue value = pickOf(valuesOf(key));
        // Often, when the parent's copy of the record is out of date, the value that copy holds: what
        // the child saves must still reach the store.
        if (level > 0 && chance(50)) {
            const auto &parent = m_levels[static_cast<size_t>(level) - 1];
            // The keys where the two copies differ are collected, and one gets the parent's value.
            // Say the parent holds "b" and the child "x": the child sets "b", and a save that
            // compared with the parent's copy would find nothing to pass on.
            if (const auto held = parent.find(id); held != parent.end() && !held->second.deleted) {
                const auto valueIn = [](const ModelObject &object, const QString &name) {
                    const auto found = object.record.values.find(name);
                    return found == object.record.values.end() ? StoreValue() : found->second;
                };
                QStringList stale;
                for (const QString &name : keysOf(expected.record.entity))
                    if (!(valueIn(held->second, name) == valueIn(expected, name)))
                        stale.append(name);
                if (!stale.isEmpty()) {
                    key = pickOf(stale);
                    value = valueIn(held->second, key);
                }
            }
        }
        // Logged before it is carried out, like the other operations, so the one that fails is the
        // last in the printed list.
        m_log.append(u"L%1 set #%2 %3 = %4"_s.arg(level).arg(id).arg(key, value.description()));
        on(level, [&] { objectAt(level, id)->setValue(key, value); });
        setInModel(expected, key, value);
    }

    static void setInModel(ModelObject &object, const QString &key, const StoreValue &value)
    {
        const auto found = object.record.values.find(key);
        const StoreValue old = found == object.record.values.end() ? StoreValue() : found->second;
        // Setting the value an object already has is no change. Going from "x" to "b" and back to
        // "x" does leave the key marked, as nothing here takes a mark away.
        if (old == value)
            return;
        if (value.isNull())
            object.record.values.erase(key);
        else
            object.record.values[key] = value;
        object.changed.insert(key);
    }

    // The record as the level's existingObject() gives it, registered in the reference too; -1 when it
    // is gone there (and the store must agree).
    int bringInto(int level, int id)
    {
        // An object the level knows already keeps its copy, and the store is not asked again. A
        // deleted one counts as gone.
        if (m_levels[static_cast<size_t>(level)].count(id))
            return m_levels[static_cast<size_t>(level)][id].deleted ? -1 : id;
        const std::optional<ModelRecord> state = stateAt(level, id);
        m_log.append(u"L%1 existing #%2"_s.arg(level).arg(id));
        ManagedObject *object = nullptr;
        on(level,
           [&] { object = m_contexts[static_cast<size_t>(level)]->existingObject(m_objectIDs.at(id)); });
        if (!state) {
            if (object)
                diverge(u"level %1 gave object %2, which is gone there"_s.arg(level).arg(id));
            return -1;
        }
        if (!object)
            diverge(u"level %1 gave no object %2"_s.arg(level).arg(id));
        // Registered without any flag or changed key: reading a record changes nothing for deeper
        // contexts. The entry has to exist before compareValuesOf() looks it up.
        m_levels[static_cast<size_t>(level)][id] = ModelObject{*state, false, false, {}};
        on(level, [&] { compareValuesOf(level, id, object); });
        return id;
    }

    // The deepest context changes a record it has not read: one an ancestor holds or changed, or a stored
    // one; its keys then count over the ancestors' ones.
    void updateBelow()
    {
        const int deepest = static_cast<int>(m_contexts.size()) - 1;
        if (deepest == 0)
            return;
        QList<int> ids;
        // Candidates are records known at the parent's level or above that the deepest context has
        // not registered. Some may be deleted there, in which case bringInto() checks that the
        // store gives none and returns -1.
        for (const int id : idsSeenAt(deepest - 1))
            if (!m_levels[static_cast<size_t>(deepest)].count(id))
                ids.append(id);
        if (ids.isEmpty())
            return;
        if (const int id = bringInto(deepest, pickOf(ids)); id >= 0)
            update(deepest, id);
    }

    // A record that a deeper context changed is deleted in an ancestor: gone for the deeper one, whose
    // change its save then drops.
    void removeAbove()
    {
        const int deepest = static_cast<int>(m_contexts.size()) - 1;
        if (deepest == 0)
            return;
        QList<int> ids;
        for (const auto &[id, object] : m_levels[static_cast<size_t>(deepest)])
            if (!object.changed.empty() && !object.deleted)
                ids.append(id);
        if (ids.isEmpty())
            return;
        // The draw gives 0 to deepest - 1, so the level is a real ancestor. A record inserted
        // below that level does not exist there; bringInto() then confirms that the store gives
        // nothing, and no delete follows.
        const int level = pick(deepest);
        const int id = bringInto(level, pickOf(ids));
        if (id >= 0)
            remove(level, id);
    }

    void remove(int level)
    {
        if (const int id = registeredAt(level); id >= 0)
            remove(level, id);
    }

    void remove(int level, int id)
    {
        m_log.append(u"L%1 delete #%2"_s.arg(level).arg(id));
        on(level, [&] {
            ManagedObjectContext &context = *m_contexts[static_cast<size_t>(level)];
            context.deleteObject(objectAt(level, id));
        });
        // The entry stays, with the flag set, until the level is saved. Until then it is what
        // hides the record from this level and the deeper ones.
        m_levels[static_cast<size_t>(level)][id].deleted = true;
    }

    // Saves the context and carries out the same save in the reference: level 0 writes into
    // m_stored, a deeper level into its parent's entries. Afterwards the level's own objects count
    // as unchanged.
    void saveLevel(int level)
    {
        m_log.append(u"L%1 save"_s.arg(level));
        bool saved = false;
        QString error;
        on(level, [&] { saved = m_contexts[static_cast<size_t>(level)]->save(&error); });
        if (!saved)
            diverge(u"save failed: "_s + error);
        auto &objects = m_levels[static_cast<size_t>(level)];
        if (level == 0) {
            for (const auto &[id, object] : objects) {
                // An object both inserted and deleted since the last save meets none of the three
                // conditions, so it leaves no trace in the file.
                if (object.inserted && !object.deleted)
                    m_stored[id] = object.record;
                else if (object.deleted && !object.inserted)
                    m_stored.erase(id);
                else if (!object.inserted && !object.deleted)
                    for (const QString &key : object.changed) {
                        const auto value = object.record.values.find(key);
                        if (value == object.record.values.end())
                            m_stored.at(id).values.erase(key);
                        else
                            m_stored.at(id).values[key] = value->second;
                    }
            }
            // Saved records have their primary keys now. After a reopen the old ids are of no use,
            // and this index is how idOf() finds the record again.
            for (const auto &[id, object] : m_stored)
                m_idsByKey[m_objectIDs.at(id).primaryKey()] = id;
        } else {
            auto &parent = m_levels[static_cast<size_t>(level) - 1];
            for (const auto &[id, object] : objects) {
                // A new record stays new for the parent, which has yet to save it. If the child
                // also deleted it, the parent never hears of it.
                if (object.inserted) {
                    if (!object.deleted)
                        parent[id] = ModelObject{object.record, true, false, {}};
                    continue;
                }
                if (!object.deleted && object.changed.empty())
                    continue;
                // The parent's object, registered now from what the parent sees when it is not yet.
                if (!parent.count(id)) {
                    const std::optional<ModelRecord> state = stateAt(level - 1, id);
                    if (!state)
                        continue; // gone: the change is dropped
                    parent[id] = ModelObject{*state, false, false, {}};
                }
                ModelObject &target = parent[id];
                // A delete in the parent wins over the child's change, which is dropped.
                if (target.deleted)
                    continue;
                if (object.deleted) {
                    target.deleted = true;
                    continue;
                }
                // Every key the child saved is a change of the parent, also one whose value the
                // parent's copy holds already: that copy may be out of date against the store.
                for (const QString &key : object.changed) {
                    const auto value = object.record.values.find(key);
                    // setInModel() returns early for an equal value and marks nothing, so the key
                    // is marked once more below. Without that, a child's "b" saved over a parent's
                    // outdated "b" would not reach the file.
                    setInModel(target,
                               key,
                               value == object.record.values.end() ? StoreValue() : value->second);
                    target.changed.insert(key);
                }
            }
        }
        // Deleted objects are no longer registered after a save. The others stay with their
        // values, which may already lag behind other contexts, and start again with no changes.
        std::erase_if(objects, [](const auto &entry) { return entry.second.deleted; });
        for (auto &[id, object] : objects) {
            object.inserted = false;
            object.changed.clear();
        }
        // Reopening closes all contexts, so it waits until the main one is alone; having just been
        // saved, it has nothing to lose. The chance comes last and is drawn only when the other
        // two conditions hold.
        if (level == 0 && m_contexts.size() == 1 && chance(25))
            reopen();
    }

    Condition randomCondition(const QString &entity)
    {
        // A query on the base entity can use just the keys that all entities share, and the tag's
        // three keys are exactly those.
        const QStringList keys = keysOf(entity == base ? tag : entity);
        Condition condition;
        condition.key = pickOf(keys);
        const bool text =
            condition.key == u"title"_s || condition.key == u"notes"_s || condition.key == u"content"_s;
        QList<PredicateOperator> operators{PredicateOperator::equalTo,
                                           PredicateOperator::notEqualTo,
                                           PredicateOperator::in};
        // The two boolean keys get no ordering operators.
        if (condition.key != u"deleted_"_s && condition.key != u"star"_s)
            operators << PredicateOperator::lessThan << PredicateOperator::greaterThanOrEqualTo;
        if (text)
            operators << PredicateOperator::contains << PredicateOperator::beginsWith
                      << PredicateOperator::endsWith << PredicateOperator::like;
        condition.op = pickOf(operators);
        const QList<StoreValue> values = valuesOf(condition.key);
        if (condition.op == PredicateOperator::like) {
            const QList<StoreValue> patterns{StoreValue(u"?"_s),
                                             StoreValue(u"*b"_s),
                                             StoreValue(u"A?"_s),
                                             StoreValue(u"*"_s),
                                             StoreValue(u"caf?"_s),
                                             StoreValue(u"?*"_s)};
            condition.constants = {pickOf(patterns)};
        } else if (condition.op == PredicateOperator::in) {
            // The two may be equal or null, so duplicates in the list and IN with a null are asked
            // too.
            condition.constants = {pickOf(values), pickOf(values)};
        } else {
            StoreValue constant = pickOf(values);
            const bool ordering = condition.op == PredicateOperator::lessThan
                                  || condition.op == PredicateOperator::greaterThanOrEqualTo;
            // Equality with null is a fair question and keeps its null. The ordering and text
            // operators need a real constant and take the second value instead, such as the empty
            // text for a title.
            if ((ordering || text) && condition.op != PredicateOperator::equalTo
                && condition.op != PredicateOperator::notEqualTo && constant.isNull())
                constant = values[1];
            condition.constants = {constant};
        }
        // Folding is left to equality and the text operators; IN and the orderings compare texts
        // exactly.
        const bool folds = condition.op != PredicateOperator::in
                           && condition.op != PredicateOperator::lessThan
                           && condition.op != PredicateOperator::greaterThanOrEqualTo;
        condition.caseInsensitive = text && folds && chance(30);
        return condition;
    }

    Query randomQuery()
    {
        Query query;
        query.entity = pickOf(QList<QString>{document, tag, base});
        query.shape = static_cast<Query::Shape>(pick(4));
        query.conditions.push_back(randomCondition(query.entity));
        // matches() reads conditions[1] for these two shapes, so they must have a second
        // condition.
        if (query.shape == Query::Shape::both || query.shape == Query::Shape::either)
            query.conditions.push_back(randomCondition(query.entity));
        if (chance(70)) {
            const QStringList sortable = query.entity == document
                                             ? QStringList{u"title"_s, u"gross"_s, u"date"_s, u"notes"_s}
                                             : QStringList{u"title"_s, u"notes"_s};
            query.sort = SortDescriptor{pickOf(sortable), chance(60)};
        }
        if (chance(30))
            query.limit = 1 + pick(4);
        return query;
    }

    // The reference's answer, sorted; saved records tie by primary key in the sort's direction (ascending
    // without one), new ones count as newer than every saved one.
    std::vector<std::pair<int, ModelRecord>> expectedAnswer(int level, const Query &query)
    {
        // The whole answer without the limit, because fetch() has to know which tied records
        // beyond the limit could have come instead. Records are judged by stateAt(), so unsaved
        // changes of this level and its ancestors count.
        std::vector<std::pair<int, ModelRecord>> answer;
        for (const int id : idsSeenAt(level)) {
            const std::optional<ModelRecord> state = stateAt(level, id);
            if (state && query.matches(*state))
                answer.emplace_back(id, *state);
        }
        std::stable_sort(answer.begin(), answer.end(), [&](const auto &a, const auto &b) {
            const int order = orderOf(query, a, b);
            return order < 0;
        });
        return answer;
    }

    std::int64_t tieKey(int id) const
    {
        const std::int64_t key = m_objectIDs.at(id).primaryKey();
        // Unsaved records have the key 0, which would put them first. Taking the largest integer
        // places them after the saved ones and makes them tie with each other.
        return key ? key : std::numeric_limits<std::int64_t>::max();
    }

    // Gives 0 for two records only when either order is right, that is, for unsaved ones with
    // equal sort values. Saved records with keys 7 and 9 and the same title come as 7, 9 ascending
    // and 9, 7 descending, with unsaved ones before both in the latter case.
    int orderOf(const Query &query,
                const std::pair<int, ModelRecord> &a,
                const std::pair<int, ModelRecord> &b) const
    {
        if (query.sort) {
            auto value = [&](const ModelRecord &r) {
                const auto found = r.values.find(query.sort->key);
                return found == r.values.end() ? StoreValue() : found->second;
            };
            const int order = compareValues(value(a.second), value(b.second));
            if (order != 0)
                return query.sort->ascending ? order : -order;
        }
        const std::int64_t x = tieKey(a.first);
        const std::int64_t y = tieKey(b.first);
        const int tie = x < y ? -1 : (y < x ? 1 : 0);
        return !query.sort || query.sort->ascending ? tie : -tie;
    }

    void fetch(int level)
    {
        const Query query = randomQuery();
        const FetchRequest request = query.request();
        m_log.append(
            u"L%1 fetch %2 where %3 sort %4 limit %5"_s.arg(level)
                .arg(query.entity,
                     request.predicate->description(),
                     query.sort ? query.sort->key + (query.sort->ascending ? u" up"_s : u" down"_s) : u"-"_s)
                .arg(query.limit));
        QList<ManagedObject *> objects;
        on(level, [&] { objects = m_contexts[static_cast<size_t>(level)]->fetch(request); });
        const auto expected = expectedAnswer(level, query);
        // A limit of 0 means no limit, so the whole answer is wanted.
        const size_t wanted = query.limit > 0
                                  ? std::min<size_t>(expected.size(), static_cast<size_t>(query.limit))
                                  : expected.size();
        QStringList got;
        std::vector<int> ids;
        for (ManagedObject *object : std::as_const(objects)) {
            ids.push_back(idOf(object->objectID()));
            got.append(QString::number(ids.back()));
        }
        QStringList want;
        for (size_t i = 0; i < wanted; ++i)
            want.append(QString::number(expected[i].first));
        const auto mismatch = [&] {
            diverge(u"fetched "_s + got.join(u' ') + u", expected "_s + want.join(u' '));
        };
        if (ids.size() != wanted)
            mismatch();
        // All matching records, also those past the limit. If three new records #4, #5 and #6 tie
        // and the limit is 2, the answer #6 #5 is as right as #4 #5.
        std::map<int, const ModelRecord *> matching;
        for (const auto &[id, record] : expected)
            matching[id] = &record;
        for (size_t i = 0; i < ids.size(); ++i) {
            // Records that tie (new ones with equal sort values) may come in any order.
            const auto found = matching.find(ids[i]);
            // Position by position, the fetched record must match the query and rank equal to the
            // one expected there. That accepts a swap among ties and nothing else.
            if (found == matching.end() || orderOf(query, {ids[i], *found->second}, expected[i]) != 0)
                mismatch();
        }
        // With ties, one record returned twice could pass the check by position, so the ids must
        // also be distinct.
        if (std::set<int>(ids.begin(), ids.end()).size() != ids.size())
            mismatch();
        // A fetch registers what it returns. An object known already keeps its copy in the
        // reference, since fetching must not overwrite what the context holds.
        auto &registered = m_levels[static_cast<size_t>(level)];
        for (size_t i = 0; i < ids.size(); ++i)
            if (!registered.count(ids[i]))
                registered[ids[i]] = ModelObject{*matching.at(ids[i]), false, false, {}};
        on(level, [&] {
            for (size_t i = 0; i < ids.size(); ++i)
                compareValuesOf(level, ids[i], objects[static_cast<qsizetype>(i)]);
        });
    }

    void count(int level)
    {
        Query query = randomQuery();
        // Sort and limit are drawn and then cleared, because a count depends on the number of
        // matching records alone. Nothing is registered in the reference either: a count hands out
        // no objects.
        query.sort.reset();
        query.limit = 0;
        const FetchRequest request = query.request();
        m_log.append(
            u"L%1 count %2 where %3"_s.arg(level).arg(query.entity, request.predicate->description()));
        std::int64_t counted = 0;
        on(level, [&] { counted = m_contexts[static_cast<size_t>(level)]->count(request); });
        const auto expected = expectedAnswer(level, query);
        if (counted != static_cast<std::int64_t>(expected.size()))
            diverge(u"counted %1, expected %2"_s.arg(counted).arg(expected.size()));
    }

    void reset(int level)
    {
        m_log.append(u"L%1 reset"_s.arg(level));
        on(level, [&] { m_contexts[static_cast<size_t>(level)]->reset(); });
        // The level's unsaved work is gone for the deeper contexts too: with no entries here,
        // stateAt() sees straight through this level. Their own copies and changes stay.
        m_levels[static_cast<size_t>(level)].clear();
    }

    void refresh(int level)
    {
        // Objects not yet saved are left out, as there is nothing above them to read anew.
        const int id = registeredAt(level, true);
        if (id < 0)
            return;
        std::optional<ModelRecord> state;
        if (level == 0) {
            if (const auto stored = m_stored.find(id); stored != m_stored.end())
                state = stored->second;
        } else {
            // Deleted above: what a refresh then gives is not a question these runs ask.
            for (int l = level - 1; l >= 0; --l)
                if (const auto found = m_levels[static_cast<size_t>(l)].find(id);
                    found != m_levels[static_cast<size_t>(l)].end() && found->second.deleted)
                    return;
            // The level's own changes are left out of the state on purpose: a refresh throws them
            // away and takes what the parent sees, or what the file holds for the main context.
            state = stateAt(level - 1, id);
        }
        if (!state)
            return;
        m_log.append(u"L%1 refresh #%2"_s.arg(level).arg(id));
        on(level, [&] {
            ManagedObject *object = objectAt(level, id);
            m_contexts[static_cast<size_t>(level)]->refreshObject(object);
        });
        m_levels[static_cast<size_t>(level)][id] = ModelObject{*state, false, false, {}};
    }

    void makeChild()
    {
        // At most four contexts: the main one and three children. Each new child hangs on the
        // deepest, so the contexts form a chain and level - 1 is the parent.
        if (m_contexts.size() > 3)
            return;
        m_log.append(u"L%1 make child"_s.arg(m_contexts.size()));
        m_contexts.push_back(m_contexts.back()->makePrivateChild());
        m_levels.emplace_back();
    }

    void dropDeepest()
    {
        if (m_contexts.size() < 2)
            return;
        // What the child had not saved is discarded on both sides. The main context is not dropped
        // here.
        m_log.append(u"L%1 drop"_s.arg(m_contexts.size() - 1));
        m_contexts.pop_back();
        m_levels.pop_back();
    }

    void checkAll()
    {
        m_log.append(u"check every object"_s);
        for (int level = 0; level < static_cast<int>(m_contexts.size()); ++level) {
            on(level, [&] {
                // Deleted objects not yet saved are in the map too: they must still be registered
                // and keep their values until the save.
                for (const auto &[id, object] : m_levels[static_cast<size_t>(level)])
                    compareValuesOf(level, id, objectAt(level, id));
            });
        }
    }

    // The file opened anew holds exactly the reference's records.
    void reopen()
    {
        m_log.append(u"reopen"_s);
        close();
        open();
        // The main context is new and holds nothing yet, so what it returns comes from the file.
        // Equal counts, together with idOf() rejecting unknown rows and second ids, tie each
        // object to one expected record.
        const QList<ManagedObject *> all = m_contexts.front()->fetch(requestFor(base));
        if (all.size() != static_cast<qsizetype>(m_stored.size()))
            diverge(u"the file holds %1 records, expected %2"_s.arg(all.size()).arg(m_stored.size()));
        for (ManagedObject *object : all) {
            const int id = idOf(object->objectID());
            m_levels.front()[id] = ModelObject{m_stored.at(id), false, false, {}};
            compareValuesOf(0, id, object);
        }
    }

    std::mt19937_64 m_random;
    int m_operations;
    std::shared_ptr<ModelDescription> m_model;
    // Declared before the store and the contexts, so the folder is removed after they are gone.
    QTemporaryDir m_folder;
    std::shared_ptr<SqliteStore> m_store;
    std::vector<std::unique_ptr<ManagedObjectContext>> m_contexts; // the main context, then each child
    std::vector<std::map<int, ModelObject>> m_levels;              // the reference, likewise
    // What the file must hold after the last save of the main context.
    std::map<int, ModelRecord> m_stored;
    // Ids of earlier openings stay in here, while m_objectIDs has the current one for each record.
    std::unordered_map<ObjectID, int> m_ids;
    std::map<int, ObjectID> m_objectIDs;
    std::map<std::int64_t, int> m_idsByKey;
    std::map<int, int> m_generations; // the opening of the file an id belongs to
    int m_generation = 0;
    int m_nextId = 1;
    QStringList m_log;
};

TEST(ManagedObjectContextDifferentialTest, EveryContextSeesWhatThePlainModelSees)
{
    const int seeds = environmentNumber("DK_STORE_DIFF_SEEDS", 200);
    const int operations = environmentNumber("DK_STORE_DIFF_OPERATIONS", 200);
    const int first = environmentNumber("DK_STORE_DIFF_FIRST_SEED", 1);
    int failed = 0;
    // Three failing seeds are enough to look into, so the rest of a long run is cut short.
    for (int seed = first; seed < first + seeds && failed < 3; ++seed) {
        // Declared outside the try block because the handler prints its log.
        DifferentialRun run(static_cast<std::uint64_t>(seed), operations);
        try {
            run.run();
        } catch (const std::exception &divergence) {
            ++failed;
            ADD_FAILURE() << "seed " << seed << ": " << divergence.what() << "\noperations:\n"
                          << run.log().join(u'\n').toStdString();
        }
    }
    std::printf("differential run: %d seeds x %d operations from seed %d, %d diverged\n",
                seeds,
                operations,
                first,
                failed);
}

// MARK: the threaded variant

// Two children on their own queues insert, change, delete and fetch their own records and save them into
// the main context, while the main thread fetches and saves the root. Each record must have one id
// everywhere, and the file must end up with each child's records as that child left them.
class ThreadedRun
{
public:
    // The members are built in the order they are declared: the folder first, then the store in
    // it, then the main context on that store.
    ThreadedRun(std::uint64_t seed, int operations)
        : m_seed(seed)
        , m_operations(operations)
        , m_store(std::make_shared<SqliteStore>(m_folder.filePath(u"library.sqlite"_s), loadShippedModel()))
        , m_main(ManagedObjectContext::makeMainContext(m_store))
    {
    }

    void run()
    {
        // Each worker gets a generator seed of its own: run 1 uses 2 and 3, run 2 uses 4 and 5.
        // The choices repeat with the seed, but how the threads interleave does not.
        Worker workers[2]{{m_main->makePrivateChild(), std::mt19937_64(m_seed * 2)},
                          {m_main->makePrivateChild(), std::mt19937_64(m_seed * 2 + 1)}};
        std::atomic<int> running{2};
        std::vector<std::thread> threads;
        for (Worker &worker : workers)
            threads.emplace_back([&, w = &worker] {
                // An exception leaving a thread's function would end the whole program, so the
                // text is kept and reported after the join. Each operation is a separate block,
                // which lets the other contexts get in between.
                try {
                    for (int i = 0; i < m_operations; ++i)
                        w->context->performAndWait([&] { w->step(*this); });
                    w->context->performAndWait([&] { w->save(); });
                } catch (const std::exception &error) {
                    w->failure = QString::fromUtf8(error.what());
                }
                // Reached after a failure too; otherwise the loop in the main thread would wait
                // forever.
                --running;
            });
        std::mt19937_64 random(m_seed * 7919);
        while (running > 0) {
            // The main thread keeps handling events while the children work, so anything they post
            // to it gets done. Simply joining here would leave such work waiting.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (random() % 3 == 0) {
                QString error;
                if (!m_main->save(&error))
                    m_failure = u"root save failed: "_s + error;
            }
            if (random() % 5 == 0)
                checkIds(m_main->fetch(requestFor(base)));
        }
        for (std::thread &thread : threads)
            thread.join();
        for (Worker &worker : workers)
            if (!worker.failure.isEmpty())
                diverge(worker.failure);
        if (!m_failure.isEmpty())
            diverge(m_failure);
        QString error;
        // The children's last saves stop at the main context. This one takes them to the file and
        // gives new records the primary keys used below.
        if (!m_main->save(&error))
            diverge(u"root save failed: "_s + error);

        std::map<std::int64_t, QString> expected;
        for (Worker &worker : workers)
            for (const auto &[id, title] : worker.titles)
                expected[id.primaryKey()] = title;
        // The children go before their parent is reset. The file is then read through the store
        // itself, so no context's registered objects can cover up a wrong row.
        for (Worker &worker : workers)
            worker.context.reset();
        m_main->reset();
        std::map<std::int64_t, QString> stored;
        for (const StoreRecord &record : m_store->fetch(requestFor(base)))
            stored[record.primaryKey()] = record.value(u"title"_s).toText();
        if (stored != expected)
            diverge(u"the file holds %1 records, expected %2"_s.arg(stored.size()).arg(expected.size()));
    }

    // Every id of a saved record is the one id of its row.
    void checkIds(const QList<ManagedObject *> &objects)
    {
        // The index is used from both workers' queues and from the main thread.
        std::lock_guard guard(m_idsLock);
        for (const ManagedObject *object : objects) {
            const ObjectID &id = object->objectID();
            if (id.isTemporary())
                continue;
            // The first id met for a row is kept, and each later one must equal it, whichever
            // context it came from.
            const auto [entry, added] = m_idsByKey.try_emplace(id.primaryKey(), id);
            if (!added && !(entry->second == id))
                m_failure = u"two ids for one record: "_s + id.description();
        }
    }

private:
    struct Worker {
        std::unique_ptr<ManagedObjectContext> context;
        std::mt19937_64 random;
        std::unordered_map<ObjectID, QString> titles; // of this worker's live records, as it set them
        QString failure;

        void step(ThreadedRun &run)
        {
            // Out of 100: insert 30, change 20, delete 8, fetch 22, save 20. While the worker has
            // no records, the change and delete draws fall through to the fetch.
            const int kind = static_cast<int>(random() % 100);
            if (kind < 30) {
                ManagedObject *object = context->insertObject(random() % 2 ? document : tag);
                const QString title = QString::number(random() % 1000);
                object->setValue(u"title"_s, title);
                titles[object->objectID()] = title;
            } else if (kind < 50 && !titles.empty()) {
                auto entry = std::next(titles.begin(), static_cast<long>(random() % titles.size()));
                // If the context gives no object, the title stays as it was, so a record that was
                // really lost shows in the final comparison.
                if (ManagedObject *object = context->existingObject(entry->first)) {
                    entry->second = QString::number(random() % 1000);
                    object->setValue(u"title"_s, entry->second);
                }
            } else if (kind < 58 && !titles.empty()) {
                auto entry = std::next(titles.begin(), static_cast<long>(random() % titles.size()));
                context->deleteObject(context->existingObject(entry->first));
                // Each worker touches just the records it inserted, so removing the title here is
                // enough for the final comparison to expect the row gone.
                titles.erase(entry);
            } else if (kind < 80) {
                run.checkIds(context->fetch(requestFor(random() % 2 ? document : base)));
            } else {
                save();
            }
        }

        void save()
        {
            QString error;
            // Thrown so that the thread's handler records it and the worker stops; the run reports
            // it after the join.
            if (!context->save(&error))
                throw Divergence("child save failed: " + error.toStdString());
        }
    };

    std::uint64_t m_seed;
    int m_operations;
    QTemporaryDir m_folder;
    std::shared_ptr<SqliteStore> m_store;
    std::unique_ptr<ManagedObjectContext> m_main;
    std::mutex m_idsLock;
    std::map<std::int64_t, ObjectID> m_idsByKey;
    QString m_failure;
};

TEST(ManagedObjectContextDifferentialTest, ChildrenOnTheirQueuesAndTheRootSaveTogether)
{
    const int seeds = environmentNumber("DK_STORE_DIFF_THREADED_SEEDS", 20);
    const int operations = environmentNumber("DK_STORE_DIFF_OPERATIONS", 200);
    const int first = environmentNumber("DK_STORE_DIFF_FIRST_SEED", 1);
    int failed = 0;
    for (int seed = first; seed < first + seeds && failed < 3; ++seed) {
        try {
            // A run has no list of operations to print, as the interleaving is part of what
            // happened. The seed and the message are what a failure leaves.
            ThreadedRun(static_cast<std::uint64_t>(seed), operations).run();
        } catch (const std::exception &divergence) {
            ++failed;
            ADD_FAILURE() << "threaded seed " << seed << ": " << divergence.what();
        }
    }
    std::printf("threaded run: %d seeds x %d operations per child from seed %d, %d diverged\n",
                seeds,
                operations,
                first,
                failed);
}

} // namespace
