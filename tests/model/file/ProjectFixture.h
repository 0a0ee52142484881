/*
 * Builds small in-memory project trees for the file tests. addNode creates each element through
 * CreateNodeByName, so it gets the model type for its name, then names it and sets attributes in
 * the order given. It passes ownership to the parent and returns a raw pointer for further
 * nesting. buildProject clears a TQNNativeXML and fills it with one chain from the root down to a
 * gslist of calculation lines.
 */
#pragma once

#include "model/file/TQNNativeXML.h"
#include "model/tree/TQNXmlNode.h"

#include <initializer_list>
#include <utility>

namespace jss::test {

inline xml::XmlNode *addNode(xml::XmlNode *parent, const QString &name,
    std::initializer_list<std::pair<QString, QString>> attributes = {})
{
    std::unique_ptr<TQNXmlNode> node = CreateNodeByName(name, parent->document());
    node->setName(name);
    for (const auto &[n, v] : attributes)
        node->setAttribute(n, v);
    // Taken before the move so the caller can keep nesting; the parent owns the node afterwards.
    xml::XmlNode *raw = node.get();
    parent->appendChild(std::move(node));
    return raw;
}

// A small project as the new-project dialog builds it, with `lines` calculation lines.
inline void buildProject(TQNNativeXML &doc, int lines = 1, const QString &name = QStringLiteral("办公楼"))
{
    // clear resets encoding and layout, so the encoding has to be set again right after it.
    doc.clear();
    doc.setEncoding(QStringLiteral("gb2312"));
    xml::XmlNode *root = doc.root();
    root->setName(QStringLiteral("jsswj"));
    root->setAttribute(QStringLiteral("gcmc"), name);
    root->setAttribute(QStringLiteral("bh"), QStringLiteral("0001"));
    root->setAttribute(QStringLiteral("Ver"), QStringLiteral("1.1"));
    root->setAttribute(QStringLiteral("code"), QString());
    root->setAttribute(QStringLiteral("CreateDate"), QStringLiteral("2024-05-06"));
    xml::XmlNode *dx = addNode(root, QStringLiteral("dxgc"));
    addNode(addNode(dx, QStringLiteral("gcgklist")), QStringLiteral("gcgk"),
        { { QStringLiteral("mc"), QStringLiteral("工程名称") }, { QStringLiteral("nr"), name },
            { QStringLiteral("bl"), QStringLiteral("GCMC") } });
    xml::XmlNode *fb
        = addNode(addNode(addNode(addNode(dx, QStringLiteral("dwgclist")), QStringLiteral("dwgc"),
                              { { QStringLiteral("mc"), QStringLiteral("单位工程") } }),
                      QStringLiteral("fblist")),
            QStringLiteral("fb"), { { QStringLiteral("mc"), QStringLiteral("分部1") } });
    xml::XmlNode *de = addNode(addNode(addNode(addNode(fb, QStringLiteral("qdlist")), QStringLiteral("qd"),
                                           { { QStringLiteral("bh"), QStringLiteral("010101001001") },
                                               { QStringLiteral("mc"), QStringLiteral("平整场地") },
                                               { QStringLiteral("dw"), QStringLiteral("m2") } }),
                                   QStringLiteral("delist")),
        QStringLiteral("de"), { { QStringLiteral("bh"), QStringLiteral("1-1") } });
    xml::XmlNode *gslist = addNode(de, QStringLiteral("gslist"));
    // Line i gets mc "(i+2)×3.5" and sl the product; for example, i=0 gives 2×3.5 and 7. bz holds
    // quotes, an ampersand and angle brackets, so every writer must escape them.
    for (int i = 0; i < lines; ++i)
        addNode(gslist, QStringLiteral("gs"),
            { { QStringLiteral("mc"), QStringLiteral("%1×3.5").arg(i + 2) },
                { QStringLiteral("sl"), QString::number((i + 2) * 3.5) },
                { QStringLiteral("bz"), QStringLiteral("说明 \"%1\" & <备注>").arg(i) } });
}

} // namespace jss::test
