// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfDocument.h"

#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"

#include <QFile>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace
{

// The PDF header may follow up to 1 KiB of leading junk (mail gateways, HTTP remnants).
constexpr qsizetype headerWindow = 1024;

// Deeper page trees and more visits than these come only from hostile files.
constexpr int maxTreeDepth = 64;
constexpr int maxTreeVisits = 4 * PdfDocument::maxPageCount;
// A node with more kids than this makes each lookup of a page below it walk them one by one.
constexpr int maxKidsPerNode = 64;

enum class OpenResult { ok, damaged, passwordRequired };

// The last step of both openings: a document that needs a password is closed again, any other is handed
// to the caller.
OpenResult handOver(fz_context *ctx, pdf_document *doc, pdf_document **out)
{
    if (pdf_needs_password(ctx, doc)) {
        fz_drop_document(ctx, &doc->super);
        return OpenResult::passwordRequired;
    }
    *out = doc;
    return OpenResult::ok;
}

// Opens the bytes as PDF; the stream is only read while the document lives, and reads memory we keep.
OpenResult openMemory(fz_context *ctx, const char *data, size_t length, pdf_document **out)
{
    fz_stream *stream = nullptr;
    pdf_document *doc = nullptr;
    fz_var(stream);
    fz_var(doc);
    *out = nullptr;
    fz_try(ctx)
    {
        stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(data), length);
        doc = pdf_open_document_with_stream(ctx, stream);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        return OpenResult::damaged;
    }
    return handOver(ctx, doc, out);
}

OpenResult openFile(fz_context *ctx, const char *path, pdf_document **out)
{
    pdf_document *doc = nullptr;
    fz_var(doc);
    *out = nullptr;
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, path);
    }
    fz_catch(ctx)
    {
        return OpenResult::damaged;
    }
    return handOver(ctx, doc, out);
}

bool isPageTreeNode(fz_context *ctx, pdf_obj *node)
{
    pdf_obj *type = pdf_dict_get(ctx, node, PDF_NAME(Type));
    if (type)
        return pdf_name_eq(ctx, type, PDF_NAME(Pages));
    return pdf_dict_get(ctx, node, PDF_NAME(Kids)) && !pdf_dict_get(ctx, node, PDF_NAME(MediaBox));
}

struct TreeFrame {
    pdf_obj *kids;
    int next;
    int length;
    int leavesBefore;
    int declared;
};

// What a walk of the page tree found: its leaves in order, the tree nodes it marked, and whether the tree
// is one MuPDF can navigate (no cycle, no shared node, every /Count right, nothing cut off).
struct TreeWalk {
    pdf_obj **leaves;
    int leafCount;
    int leafCapacity;
    pdf_obj **marked;
    int markedCount;
    int markedCapacity;
    int consistent;
    int widestNode; // the most kids of one node
};

void pushObject(fz_context *ctx, pdf_obj ***array, int *count, int *capacity, pdf_obj *obj)
{
    if (*count == *capacity) {
        const int grown = *capacity ? *capacity * 2 : 64;
        *array = static_cast<pdf_obj **>(fz_realloc(ctx, *array, size_t(grown) * sizeof(pdf_obj *)));
        *capacity = grown;
    }
    (*array)[(*count)++] = obj;
}

// Walks the tree without recursion, within fixed bounds of depth, visits and pages; throws on a document
// without a page tree.
void walkPageTree(fz_context *ctx, pdf_obj *root, TreeWalk *walk)
{
    TreeFrame stack[maxTreeDepth];
    int visits = 0;
    pdf_mark_obj(ctx, root);
    pushObject(ctx, &walk->marked, &walk->markedCount, &walk->markedCapacity, root);
    pdf_obj *rootKids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    stack[0] =
        TreeFrame{rootKids, 0, pdf_array_len(ctx, rootKids), 0, pdf_dict_get_int(ctx, root, PDF_NAME(Count))};
    walk->widestNode = stack[0].length;
    int depth = 1;
    while (depth > 0) {
        if (visits >= maxTreeVisits || walk->leafCount >= PdfDocument::maxPageCount) {
            walk->consistent = 0;
            break;
        }
        TreeFrame *frame = &stack[depth - 1];
        if (frame->next >= frame->length) {
            if (walk->leafCount - frame->leavesBefore != frame->declared)
                walk->consistent = 0;
            --depth;
            continue;
        }
        pdf_obj *kid = pdf_array_get(ctx, frame->kids, frame->next++);
        ++visits;
        if (!pdf_is_dict(ctx, kid)) {
            walk->consistent = 0;
            continue;
        }
        if (!isPageTreeNode(ctx, kid)) {
            pushObject(ctx, &walk->leaves, &walk->leafCount, &walk->leafCapacity, kid);
            continue;
        }
        if (depth == maxTreeDepth || pdf_mark_obj(ctx, kid)) {
            walk->consistent = 0; // too deep, or a node met before: a cycle or a shared subtree
            continue;
        }
        pushObject(ctx, &walk->marked, &walk->markedCount, &walk->markedCapacity, kid);
        pdf_obj *kids = pdf_dict_get(ctx, kid, PDF_NAME(Kids));
        stack[depth] = TreeFrame{kids,
                                 0,
                                 pdf_array_len(ctx, kids),
                                 walk->leafCount,
                                 pdf_dict_get_int(ctx, kid, PDF_NAME(Count))};
        walk->widestNode = std::max(walk->widestNode, stack[depth].length);
        ++depth;
    }
}

// Unmarks the nodes a walk marked and frees what it holds; never throws.
void releaseWalk(fz_context *ctx, TreeWalk *walk)
{
    for (int i = 0; i < walk->markedCount; ++i)
        pdf_unmark_obj(ctx, walk->marked[i]);
    walk->markedCount = 0;
    fz_free(ctx, walk->marked);
    walk->marked = nullptr;
    fz_free(ctx, walk->leaves);
    walk->leaves = nullptr;
}

// What pageObjectKey() reports for a page object: its object number, -1 for a page written inline.
int leafKey(fz_context *ctx, pdf_obj *leaf)
{
    return pdf_is_indirect(ctx, leaf) ? pdf_to_num(ctx, leaf) : -1;
}

// Rebuilds the page tree over the leaves found, each page keeping what it inherited: nodes of at most
// maxKidsPerNode kids, so that MuPDF's lookup of a page, which walks the kids of each node on its way
// down, stays short however many pages there are. A page listed many times is flattened once: each
// change of a file's object costs MuPDF a look into its update section.
void rebuildPageTree(fz_context *ctx, pdf_document *doc, pdf_obj *root, const TreeWalk *walk)
{
    pdf_obj *level = pdf_new_array(ctx, doc, walk->leafCount);
    pdf_obj *next = nullptr;
    unsigned char *flattened = nullptr; // by object number: 0 not met yet, 1 flattened, 2 parent set
    fz_var(level);
    fz_var(next);
    fz_var(flattened);
    fz_try(ctx)
    {
        const int objects = pdf_xref_len(ctx, doc);
        flattened = static_cast<unsigned char *>(fz_calloc(ctx, size_t(objects) + 1, 1));
        for (int i = 0; i < walk->leafCount; ++i) {
            const int key = leafKey(ctx, walk->leaves[i]);
            const int first = key < 0 || key >= objects || !flattened[key];
            if (first) {
                pdf_flatten_inheritable_page_items(ctx, walk->leaves[i]);
                pdf_dict_put(ctx, walk->leaves[i], PDF_NAME(Parent), root);
            }
            if (key >= 0 && key < objects)
                flattened[key] = 1;
            pdf_array_push(ctx, level, walk->leaves[i]);
        }
        for (int leaves = 1; pdf_array_len(ctx, level) > maxKidsPerNode; leaves = 0) {
            const int length = pdf_array_len(ctx, level);
            next = pdf_new_array(ctx, doc, length / maxKidsPerNode + 1);
            for (int first = 0; first < length; first += maxKidsPerNode) {
                pdf_obj *node = pdf_add_new_dict(ctx, doc, 4);
                pdf_array_push_drop(ctx, next, node);
                pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
                pdf_obj *kids = pdf_dict_put_array(ctx, node, PDF_NAME(Kids), maxKidsPerNode);
                int count = 0;
                for (int i = first; i < length && i < first + maxKidsPerNode; ++i) {
                    pdf_obj *kid = pdf_array_get(ctx, level, i);
                    pdf_array_push(ctx, kids, kid);
                    // A page listed again keeps the parent it got first.
                    const int key = leafKey(ctx, kid);
                    if (!leaves || key < 0 || key >= objects || flattened[key] == 1)
                        pdf_dict_put(ctx, kid, PDF_NAME(Parent), node);
                    if (leaves && key >= 0 && key < objects)
                        flattened[key] = 2;
                    count += leaves ? 1 : pdf_dict_get_int(ctx, kid, PDF_NAME(Count));
                }
                pdf_dict_put_int(ctx, node, PDF_NAME(Count), count);
                pdf_dict_put(ctx, node, PDF_NAME(Parent), root);
            }
            pdf_drop_obj(ctx, level);
            level = next;
            next = nullptr;
        }
        pdf_dict_put(ctx, root, PDF_NAME(Kids), level);
        pdf_dict_put_int(ctx, root, PDF_NAME(Count), walk->leafCount);
    }
    fz_always(ctx)
    {
        fz_free(ctx, flattened);
        pdf_drop_obj(ctx, level);
        pdf_drop_obj(ctx, next);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// The number of pages. A hostile page tree (a /Count far beyond its pages, cycles, shared nodes, absurd
// depth) must neither size our page table nor send MuPDF's page lookup, which trusts every /Count, into
// a loop without end: such a tree is rebuilt over the pages it really holds. So is a tree with a node of
// very many kids, whose lookups made reading every page quadratic. -1 when the
// document has no page tree at all.
int settlePageTree(fz_context *ctx, pdf_document *doc)
{
    TreeWalk walk{nullptr, 0, 0, nullptr, 0, 0, 1, 0};
    int pages = -1;
    fz_var(walk);
    fz_var(pages);
    fz_try(ctx)
    {
        pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        if (!pdf_is_dict(ctx, root))
            fz_throw(ctx, FZ_ERROR_GENERIC, "no page tree");
        walkPageTree(ctx, root, &walk);
        for (int i = 0; i < walk.markedCount; ++i)
            pdf_unmark_obj(ctx, walk.marked[i]);
        walk.markedCount = 0;
        if (!walk.consistent || walk.widestNode > maxKidsPerNode)
            rebuildPageTree(ctx, doc, root, &walk);
        pages = std::clamp(pdf_count_pages(ctx, doc), 0, walk.leafCount);
    }
    fz_always(ctx)
    {
        releaseWalk(ctx, &walk);
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return pages;
}

// Each page's key (leafKey) in page order into keys, from one walk of the page tree; false when the tree
// does not hold exactly count pages.
bool readPageObjectKeys(fz_context *ctx, pdf_document *doc, int *keys, int count)
{
    TreeWalk walk{nullptr, 0, 0, nullptr, 0, 0, 1, 0};
    int read = 0;
    fz_var(walk);
    fz_var(read);
    fz_try(ctx)
    {
        pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        if (pdf_is_dict(ctx, root))
            walkPageTree(ctx, root, &walk);
        if (walk.consistent && walk.leafCount == count) {
            for (int i = 0; i < count; ++i)
                keys[i] = leafKey(ctx, walk.leaves[i]);
            read = 1;
        }
    }
    fz_always(ctx)
    {
        releaseWalk(ctx, &walk);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return read != 0;
}

// The text of an entry of the document information, or nullptr when missing or not a string. The text
// belongs to the object and stays valid while the document lives.
const char *infoText(fz_context *ctx, pdf_document *doc, pdf_obj *key)
{
    const char *text = nullptr;
    fz_var(text);
    fz_try(ctx)
    {
        pdf_obj *value = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info)), key);
        if (pdf_is_string(ctx, value))
            text = pdf_to_text_string(ctx, value);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return text;
}

// The name tree of the embedded files as one dictionary (to be dropped), or nullptr.
pdf_obj *loadEmbeddedFileTree(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *tree = nullptr;
    fz_var(tree);
    fz_try(ctx)
    {
        tree = pdf_load_name_tree(ctx, doc, PDF_NAME(EmbeddedFiles));
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return tree;
}

// The file specification at index of the tree and its name; the contents as a buffer to be dropped, or
// nullptr when it is no embedded file or cannot be read.
fz_buffer *loadEmbeddedFile(fz_context *ctx, pdf_obj *tree, int index, const char **name)
{
    fz_buffer *contents = nullptr;
    fz_var(contents);
    *name = nullptr;
    fz_try(ctx)
    {
        pdf_obj *spec = pdf_dict_get_val(ctx, tree, index);
        pdf_obj *fileName = pdf_dict_get(ctx, spec, PDF_NAME(UF));
        if (!pdf_is_string(ctx, fileName))
            fileName = pdf_dict_get(ctx, spec, PDF_NAME(F));
        *name = pdf_is_string(ctx, fileName) ? pdf_to_text_string(ctx, fileName)
                                             : pdf_to_text_string(ctx, pdf_dict_get_key(ctx, tree, index));
        if (pdf_is_embedded_file(ctx, spec))
            contents = pdf_load_embedded_file_contents(ctx, spec);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, contents);
        return nullptr;
    }
    return contents;
}

bool setInfoText(fz_context *ctx, pdf_document *doc, pdf_obj *key, const char *text)
{
    fz_try(ctx)
    {
        if (!pdf_is_dict(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info)))) {
            // Made before the trailer is taken: the first new object of a document read from bytes begins
            // a section of its own, whose trailer is the one written, and the trailer taken before it
            // would get the dictionary in vain.
            pdf_obj *made = pdf_add_new_dict(ctx, doc, 4);
            pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), made);
        }
        pdf_dict_put_text_string(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info)), key, text);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

bool deletePage(fz_context *ctx, pdf_document *doc, int index)
{
    fz_try(ctx)
    {
        pdf_delete_page(ctx, doc, index);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

bool hasTextPermission(fz_context *ctx, pdf_document *doc)
{
    int allowed = 0;
    fz_var(allowed);
    fz_try(ctx)
    {
        allowed = fz_has_permission(ctx, &doc->super, FZ_PERMISSION_COPY);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return allowed != 0;
}

std::shared_ptr<PdfDocumentCore> adopt(OpenResult result, pdf_document *doc, QByteArray bytes)
{
    if (result == OpenResult::passwordRequired)
        throw PdfError(PdfError::Case::passwordRequired);
    if (result != OpenResult::ok)
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    auto core = std::make_shared<PdfDocumentCore>(doc, std::move(bytes));
    core->pageCount = settlePageTree(pdfThreadContext(), doc);
    if (core->pageCount < 0)
        throw PdfError(PdfError::Case::damaged, QStringLiteral("no page tree"));
    return core;
}

void checkHeader(const QByteArray &head)
{
    if (head.isEmpty())
        throw PdfError(PdfError::Case::empty);
    if (!head.left(headerWindow).contains("%PDF-"))
        throw PdfError(PdfError::Case::notPdf);
}

} // namespace

PdfDocument::PdfDocument()
    : m_core(pdfNewEmptyCore())
{
}

PdfDocument::PdfDocument(const QByteArray &data)
{
    checkHeader(data);
    pdf_document *doc = nullptr;
    const OpenResult result = openMemory(pdfThreadContext(), data.constData(), size_t(data.size()), &doc);
    m_core = adopt(result, doc, data);
    m_pages.resize(size_t(m_core->pageCount));
}

PdfDocument::PdfDocument(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(PdfError::Case::fileUnreadable, file.errorString());
    checkHeader(file.read(headerWindow));
    file.close();
    pdf_document *doc = nullptr;
    const OpenResult result = openFile(pdfThreadContext(), QFile::encodeName(filePath).constData(), &doc);
    m_core = adopt(result, doc, {});
    m_pages.resize(size_t(m_core->pageCount));
}

PdfDocument::~PdfDocument()
{
    for (const auto &page : m_pages) {
        if (page)
            page->m_document = nullptr;
    }
}

int PdfDocument::pageCount() const
{
    return int(m_pages.size());
}

std::shared_ptr<PdfPage> PdfDocument::page(int index)
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    auto &slot = m_pages[size_t(index)];
    if (!slot) {
        slot = makePage();
        Q_ASSERT(!slot->m_core); // a fresh page object has no content of its own yet
        slot->m_core = m_core;
        slot->m_document = this;
        slot->m_index = index;
    }
    return slot;
}

std::shared_ptr<PdfPage> PdfDocument::makePage()
{
    return std::make_shared<PdfPage>();
}

bool PdfDocument::insertPage(const std::shared_ptr<PdfPage> &page, int index)
{
    if (!page || page->m_document == this || index < 0 || index > pageCount())
        return false;
    pdfGraftPage(*m_core, index, page->core(), page->m_index);
    if (PdfDocument *previous = page->m_document)
        previous->releasePageObject(page->m_index);
    page->m_core = m_core;
    page->m_document = this;
    m_pages.insert(m_pages.begin() + index, page);
    renumberFrom(index);
    return true;
}

void PdfDocument::beginSharedGraft()
{
    ++m_core->sharedGrafts;
}

void PdfDocument::endSharedGraft()
{
    if (m_core->sharedGrafts > 0 && --m_core->sharedGrafts == 0)
        m_core->dropGraftMap();
}

void PdfDocument::removePage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    if (const auto &page = m_pages[size_t(index)]) {
        auto standalone = pdfNewEmptyCore();
        pdfGraftPage(*standalone, 0, *m_core, index);
        page->m_core = standalone;
        page->m_document = nullptr;
        page->m_index = 0;
    }
    if (!deletePage(pdfThreadContext(), m_core->doc(), index))
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    --m_core->pageCount;
    m_pages.erase(m_pages.begin() + index);
    renumberFrom(index);
}

void PdfDocument::releasePageObject(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    m_pages[size_t(index)] = nullptr;
}

void PdfDocument::renumberFrom(int index)
{
    for (size_t i = size_t(index); i < m_pages.size(); ++i) {
        if (m_pages[i])
            m_pages[i]->m_index = int(i);
    }
}

std::vector<int> PdfDocument::pageObjectKeys() const
{
    // Without a walk every page counts as a page of its own: read again rather than left out.
    std::vector<int> keys(m_pages.size(), -1);
    if (!keys.empty()
        && !readPageObjectKeys(pdfThreadContext(), m_core->doc(), keys.data(), int(keys.size())))
        std::fill(keys.begin(), keys.end(), -1);
    return keys;
}

std::optional<QString> PdfDocument::author() const
{
    const char *text = infoText(pdfThreadContext(), m_core->doc(), PDF_NAME(Author));
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

std::optional<QString> PdfDocument::creator() const
{
    const char *text = infoText(pdfThreadContext(), m_core->doc(), PDF_NAME(Creator));
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

void PdfDocument::setProducer(const QString &producer)
{
    if (!setInfoText(pdfThreadContext(), m_core->doc(), PDF_NAME(Producer), producer.toUtf8().constData()))
        throw PdfError(PdfError::Case::writeFailed, pdfCaughtDetail());
}

void PdfDocument::setCreator(const QString &creator)
{
    if (!setInfoText(pdfThreadContext(), m_core->doc(), PDF_NAME(Creator), creator.toUtf8().constData()))
        throw PdfError(PdfError::Case::writeFailed, pdfCaughtDetail());
}

QList<PdfEmbeddedFile> PdfDocument::embeddedFiles(qsizetype maxBytes) const
{
    fz_context *ctx = pdfThreadContext();
    pdf_obj *tree = loadEmbeddedFileTree(ctx, m_core->doc());
    if (!tree)
        return {};
    const std::unique_ptr<pdf_obj, std::function<void(pdf_obj *)>> dropping(tree, [ctx](pdf_obj *object) {
        pdf_drop_obj(ctx, object);
    });
    QList<PdfEmbeddedFile> files;
    const int count = pdf_dict_len(ctx, tree);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        fz_buffer *contents = loadEmbeddedFile(ctx, tree, i, &name);
        if (!contents)
            continue;
        unsigned char *bytes = nullptr;
        const size_t size = fz_buffer_storage(ctx, contents, &bytes);
        if (size <= static_cast<size_t>(maxBytes))
            files.append({QString::fromUtf8(name ? name : ""),
                          QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size))});
        fz_drop_buffer(ctx, contents);
    }
    return files;
}

bool PdfDocument::isEncrypted() const
{
    return m_core->doc()->crypt != nullptr;
}

bool PdfDocument::allowsCopying() const
{
    return hasTextPermission(pdfThreadContext(), m_core->doc());
}

QByteArray PdfDocument::dataRepresentation() const
{
    // The overlays are written with the pages and taken off again, so that the document itself (its
    // drawing, its text, copies of its pages) stays without them.
    std::vector<std::unique_ptr<PdfAppliedOverlay>> applied;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] && m_pages[i]->overlay())
            applied.push_back(std::make_unique<PdfAppliedOverlay>(*m_core, int(i), *m_pages[i]->overlay()));
    }
    return pdfWriteCore(*m_core);
}
