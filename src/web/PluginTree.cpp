// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/PluginTree.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/DatePredicates.h"
#include "platform/store/Predicate.h"
#include "web/BridgeValueCoding.h"
#include "web/WebViewBridge.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace
{

// Turns one bridge command into exactly one notification. The registered handler passes the
// decoded record to selectTreeItem, which posts a filter only if the item has a type, the key test
// says yes and filterFor knows the type; otherwise it posts the uid as a tree node.
bool keyboardOptionKeyDown()
{
    // Asks for the keys held at this moment, not those of the last input event Qt handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

// The list filter a typed item stands for; the type is matched exactly, as the page writes it.
std::optional<Predicate> filterFor(const QString &type, const QString &id)
{
    if (type == u"categories"_s || type == u"category"_s)
        return Predicate::fromFormat(u"category == %@"_s, {PredicateArgument(id)});
    if (type == u"contact"_s || type == u"contacts"_s)
        return Predicate::fromFormat(u"contact == %@"_s, {PredicateArgument(id)});
    if (type == u"tag"_s || type == u"tags"_s)
        return zqTagContains(id);
    // This filter ignores the id: it matches documents where both fields are nil.
    if (type == u"notpaid"_s)
        return Predicate::fromFormat(u"(paymentDate == nil AND doctype == nil)"_s);
    // Any other type, "Tag" with a capital included, gives none, and the caller falls back to the
    // tree node.
    return std::nullopt;
}

} // namespace

PluginTree::PluginTree(VueWebContext *context, KeyState isOptionKeyDown)
    : ZqPlugin(context)
    , m_isOptionKeyDown(isOptionKeyDown ? std::move(isOptionKeyDown) : KeyState(keyboardOptionKeyDown))
{
}

void PluginTree::setupPlugin()
{
    VueWebContext *context = this->context();
    WebViewBridge *bridge = context ? context->webBridge() : nullptr;
    if (!bridge)
        return;
    // Held weakly, so the handler does not keep the plug-in alive; a command that comes after its
    // end does nothing.
    const std::weak_ptr<const PluginTree> weak = weak_from_this();
    bridge->_on(u"selectTreeItem"_s,
                zqBridgeCommand<BridgeOnSelectTreeItemInfo>([weak](const BridgeOnSelectTreeItemInfo &info) {
                    if (const std::shared_ptr<const PluginTree> plugin = weak.lock())
                        plugin->selectTreeItem(info);
                }));
}

void PluginTree::selectTreeItem(const BridgeOnSelectTreeItemInfo &info) const
{
    zqLogDebug(u"#web selectTreeItem id=%1 type=%2 alt=%3"_s.arg(info.id,
                                                                 info.type.value_or(u"-"_s),
                                                                 info.alt ? u"true"_s : u"false"_s));
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // The type is tested first, so the keyboard is not asked for an untyped item and the
    // dereference below has a value.
    if (info.type && m_isOptionKeyDown()) {
        if (const std::optional<Predicate> filter = filterFor(*info.type, info.id)) {
            center.post(zq_shouldSelectFilter, nullptr, {{u"predicate"_s, QVariant::fromValue(*filter)}});
            return;
        }
    }
    // Reached without the key, without a type, or with the key and an unknown type.
    center.post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, info.id}});
}
