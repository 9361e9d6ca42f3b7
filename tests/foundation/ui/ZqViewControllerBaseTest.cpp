// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqViewControllerBase.h"

#include "support/OpenLibraryScope.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ObservingController : public ZqViewControllerBase
{
public:
    explicit ObservingController(QStringList *calls)
        : m_calls(calls)
    {
    }

protected:
    void addRepresentedObjectObservers() override
    {
        *m_calls << QStringLiteral("add:") + representedObject().toString();
    }

    void removeRepresentedObjectObservers() override
    {
        *m_calls << QStringLiteral("remove:") + representedObject().toString();
    }

private:
    QStringList *m_calls;
};

class FixedLibrary : public ZRLibraryAware
{
public:
    std::shared_ptr<ZqOpenLibrary> value;

    std::shared_ptr<ZqOpenLibrary> library() const override { return value; }
};

} // namespace

TEST(ZqViewControllerBaseTest, DescriptionsCountAcrossClassesAndOnlyOnce)
{
    QStringList calls;
    const qint64 first = ZqViewControllerBase::descriptionCounter();
    std::unique_ptr<ObservingController> a(ZqViewControllerBase::create<ObservingController>(&calls));
    std::unique_ptr<ZqViewControllerBase> b(ZqViewControllerBase::create<ZqViewControllerBase>());
    EXPECT_EQ(a->description(), QStringLiteral("ZqViewControllerBase.%1").arg(first));
    EXPECT_EQ(b->description(), QStringLiteral("ZqViewControllerBase.%1").arg(first + 1));
    a->didFinishInit();
    EXPECT_EQ(a->description(), QStringLiteral("ZqViewControllerBase.%1").arg(first));
    EXPECT_EQ(ZqViewControllerBase::descriptionCounter(), first + 2);

    ZqViewControllerBase plain;
    EXPECT_EQ(plain.description(), QStringLiteral("?"));
}

TEST(ZqViewControllerBaseTest, ObserverHooksRunOnlyForRealChanges)
{
    QStringList calls;
    std::unique_ptr<ObservingController> controller(
        ZqViewControllerBase::create<ObservingController>(&calls));
    controller->setRepresentedObject(QStringLiteral("A"));
    controller->setRepresentedObject(QStringLiteral("A"));
    controller->setRepresentedObject(QStringLiteral("B"));
    controller->setRepresentedObject(QVariant());
    EXPECT_EQ(calls, QStringList({"add:A", "remove:A", "add:B", "remove:B"}));
}

TEST(ZqViewControllerBaseTest, ReleasingAControllerRemovesItsObserversOnce)
{
    QStringList calls;
    auto *controller = ZqViewControllerBase::create<ObservingController>(&calls);
    controller->setRepresentedObject(QStringLiteral("A"));
    delete controller;
    EXPECT_EQ(calls, QStringList({"add:A", "remove:A"}));
}

TEST(ZqViewControllerBaseTest, SameQObjectCountsAsTheSameRepresentedObject)
{
    QObject object;
    QObject other;
    EXPECT_TRUE(zqIsSameRepresentedObject(QVariant::fromValue(&object), QVariant::fromValue(&object)));
    EXPECT_FALSE(zqIsSameRepresentedObject(QVariant::fromValue(&object), QVariant::fromValue(&other)));
    EXPECT_TRUE(zqIsSameRepresentedObject(QVariant(), QVariant()));
    EXPECT_FALSE(zqIsSameRepresentedObject(QVariant(), QVariant(1)));
}

TEST(ZqViewControllerBaseTest, LibraryLookupPrefersOwnThenReferenceThenOpenLibrary)
{
    auto own = std::make_shared<ZqOpenLibrary>();
    auto lent = std::make_shared<ZqOpenLibrary>();
    auto open = std::make_shared<ZqOpenLibrary>();
    FixedLibrary reference;
    reference.value = lent;
    std::unique_ptr<ZqViewControllerBase> controller(ZqViewControllerBase::create<ZqViewControllerBase>());

    EXPECT_EQ(controller->library(), nullptr);
    {
        OpenLibraryScope scope(open);
        EXPECT_EQ(controller->library(), open);
        controller->setReferenceController(&reference);
        EXPECT_EQ(controller->library(), lent);
        reference.value.reset();
        EXPECT_EQ(controller->library(), open);
        controller->setOwnLibrary(own);
        reference.value = lent;
        EXPECT_EQ(controller->library(), own);
    }
    own.reset();
    controller->setReferenceController(nullptr);
    EXPECT_EQ(controller->library(), nullptr);
}
