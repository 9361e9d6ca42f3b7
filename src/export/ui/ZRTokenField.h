// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QVariantList>

#include <memory>

class QMimeData;
class ZRTokenChip;
class ZRTokenFieldPrivate;

// The editor of one template (file names, PDF corner lines, reference numbers, bank reasons): literal
// text is typed between the tokens, tokens are dragged in from a palette field or pasted, and a token
// with output options offers them in its chip's menu. A palette field (read-only) shows its tokens by
// title for dragging and copying. The value is the template's stored text form; templateEdited()
// reports each change the user made once it is complete (an option chosen, tokens pasted, dropped or
// removed, typing ended by Return or by leaving the text), so a host may store it at once. Main thread.
class ZRTokenField : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(
        QString storedTemplate READ storedTemplate WRITE setStoredTemplate NOTIFY templateEdited USER true)

public:
    explicit ZRTokenField(QWidget *parent = nullptr);
    ~ZRTokenField() override;

    // The stored text form ("" for an empty template). A text that does not decode shows nothing, is
    // logged and answers false. Setting it tells nobody.
    QString storedTemplate() const;
    bool setStoredTemplate(const QString &stored);
    // The template: texts and tokens, adjacent texts joined, no empty texts.
    QVariantList templateElements() const;
    void setTemplateElements(const QVariantList &elements);

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // What the clipboard commands take: the selected chips and the texts between them, or the whole
    // template after selectAll(), or else the selected part of the text being edited.
    QVariantList selectedElements() const;
    void selectAll();
    void copy();
    void cut();
    // The clipboard's tokens (or plain text, kept as literal text) at the text cursor, replacing the
    // selection; a refused clipboard changes nothing.
    void paste();
    // The same for any data; false when it held nothing to insert.
    bool insertFromMimeData(const QMimeData &data);

    QList<ZRTokenChip *> chips() const;

Q_SIGNALS:
    void templateEdited(const QString &storedTemplate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ZRTokenFieldPrivate;
    std::unique_ptr<ZRTokenFieldPrivate> d;
};
