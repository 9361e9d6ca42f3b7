// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QLineEdit;
class QTextEdit;
class QWidget;
class ZRValueTransformer;

// Binds one value of an object (read and written through the two functions) to a line edit or a text
// view, through an optional value transformer. The field shows the value on refresh(); what the user
// typed is written back once, when editing finishes (Return or leaving the field), and only when it
// differs from what the field showed, so one edit makes one write however many keys were pressed. A
// refused entry puts the shown text back. The binding is a child of the field; main thread only.
class ZqTextBinding : public QObject
{
    Q_OBJECT
public:
    struct Accessors {
        std::function<QVariant()> read;
        std::function<void(const QVariant &value)> write;
    };

    ZqTextBinding(QLineEdit *field,
                  Accessors accessors,
                  std::shared_ptr<const ZRValueTransformer> transformer = {});
    ZqTextBinding(QTextEdit *field,
                  Accessors accessors,
                  std::shared_ptr<const ZRValueTransformer> transformer = {});

    // Shows the value anew; a field the user is typing in keeps the typed text.
    void refresh();

    void setEditable(bool editable);

    // Writes the typed text now when it changed; what editing finished does.
    void commit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZqTextBinding(QWidget *field, Accessors accessors, std::shared_ptr<const ZRValueTransformer> transformer);

    QString fieldText() const;
    void setFieldText(const QString &text);
    bool isBeingEdited() const;

    QPointer<QLineEdit> m_lineEdit;
    QPointer<QTextEdit> m_textEdit;
    Accessors m_accessors;
    std::shared_ptr<const ZRValueTransformer> m_transformer;
    QString m_shownText;
};
