/*
 * Builds the list panel around a hosted editor: the editor's widget fills the top, and a bottom
 * row holds the hint label followed by the buttons. The editor writes its hints into that label
 * through the sink. Each button forwards either to the editor or to Anwenden/Abbrechen, which end
 * the panel through the closed signal. On apply, the panel closes only when the editor's Save
 * returns true.
 */
#include "ui/lists/ListPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {
QString Tr(const char* aText) { return QCoreApplication::translate("kv::TListPanel", aText); }
} // namespace

TListPanel::TListPanel(std::unique_ptr<IListEditor> aEditor, QWidget* aParent)
    : QWidget(aParent), editor_(std::move(aEditor))
{
    setObjectName(QStringLiteral("pnlListe"));
    auto* layout = new QVBoxLayout(this);
    QWidget* editor = editor_->Widget();
    editor->setParent(this);
    // The editor's widget becomes the panel's child and takes all remaining height (stretch factor
    // 1).
    layout->addWidget(editor, 1);

    hint_ = new QLabel;
    hint_->setObjectName(QStringLiteral("lblHinweis"));
    hint_->setWordWrap(true);
    // hint_ exists before the sink is handed over, so the editor may write a hint at once.
    editor_->SetHintSink([this](const QString& aText) { hint_->setText(aText); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint_, 1);
    // Creates a named button, connects its click to aSlot with the panel as the connection's
    // context, and appends it after the hint label.
    auto button = [this, buttons](const char* aName, const QString& aText, auto aSlot) {
        auto* b = new QPushButton(aText);
        b->setObjectName(QString::fromLatin1(aName));
        connect(b, &QPushButton::clicked, this, aSlot);
        buttons->addWidget(b);
        return b;
    };
    // CanAddAndDelete is asked only once, here; a later change of its answer adds or removes no
    // buttons.
    if (editor_->CanAddAndDelete()) {
        button("btnPlus1", Tr("+ 1"), [this] { editor_->AddRecords(1); });
        button("btnPlus10", Tr("+ 10"), [this] { editor_->AddRecords(10); });
        button("btnLoeschen", Tr("Löschen"), [this] { editor_->DeleteCurrent(); });
    }
    button("btnAnwenden", Tr("Anwenden"), [this] { Anwenden(); });
    button("btnAbbrechen", Tr("Abbrechen"), [this] { Abbrechen(); });
    layout->addLayout(buttons);
}

TListPanel::~TListPanel() = default;

QString TListPanel::HintText() const { return hint_->text(); }

bool TListPanel::Anwenden()
{
    // On a failed save the panel stays open, with the editor's rows untouched.
    if (!editor_->Save())
        return false;
    emit closed(true);
    return true;
}

void TListPanel::Abbrechen() { emit closed(false); }

} // namespace kv
