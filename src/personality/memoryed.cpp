#include "personality/memoryed.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include "personality/personality_files.h"
#include "personswap/qvmodule.h"
#include "services/busy_cursor.h"
#include "services/bytes.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/look.h"
#include "services/message.h"
#include "services/message_texts.h"
#include "services/text.h"
#include "services/text_area.h"

namespace qv {

namespace {

constexpr int kFileNameRole = Qt::UserRole;

// True when the text area gives this text back exactly as it was set: every
// CR and LF stands in a CR LF pair (the area turns a lone one into a line
// break, which then reads as CR LF).
bool ReadsBackUnchanged(std::string_view text)
{
    // Every LF follows a CR, and there are as many CRs as LFs. A search for
    // each byte on its own runs at memory speed, a load of 50 MB checks in
    // milliseconds.
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const auto count = [&](char c, bool mustFollowCr) -> std::ptrdiff_t {
        std::ptrdiff_t found = 0;
        for (const char *at = begin; (at = static_cast<const char *>(
                                          std::memchr(at, c, static_cast<std::size_t>(end - at))));
             ++at, ++found) {
            if (mustFollowCr && (at == begin || at[-1] != '\r')) return -1;
        }
        return found;
    };
    const std::ptrdiff_t lineFeeds = count('\n', true);
    return lineFeeds >= 0 && count('\r', false) == lineFeeds;
}

const char *TextName(PersonalityText text)
{
    switch (text) {
    case PersonalityText::GeneralText:
        return texts::kGeneralText;
    case PersonalityText::QuestionsAndAnswers:
        return texts::kQuestionsAndAnswers;
    case PersonalityText::MatchWords:
        return texts::kMatchWordsSection;
    case PersonalityText::WontSayData:
        return texts::kWontSaySection;
    }
    return "";
}

}  // namespace

MemoryEd::MemoryEd() = default;

MemoryEd::~MemoryEd() { delete m_window.data(); }

void MemoryEd::Open()
{
    m_window = new EditorWindow(QStringLiteral("MemoryEd"), QStringLiteral("Personality Editor"),
                                {555, 435}, QStringLiteral(":/memoryed.bmp"), OnClose::Discard);
    EditorWindow *const w = m_window;
    constexpr auto kGraphical = ButtonStyle::Graphical;

    Command1 = MakeButton(w, QStringLiteral("Command1"), QStringLiteral("Load Personality"),
                          Twips(6210, 2880, 1455, 270), kGraphical);

    List1 = new QListWidget(w);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(Twips(5895, 120, 2025, 2595));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSortingEnabled(false);
    SetBackColour(List1, FieldPink);

    Option1 = new QRadioButton(QStringLiteral("General"), w);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(Twips(300, 390, 1005, 195));
    Option1->setChecked(true);
    SetBackColour(Option1, ButtonPink);

    Option2 = new QRadioButton(QStringLiteral("Question/Answer"), w);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(Twips(1440, 390, 1830, 210));
    SetBackColour(Option2, ButtonPink);

    Command3 = MakeButton(w, QStringLiteral("Command3"), QStringLiteral("Save Mem As..."),
                          Twips(6210, 3405, 1455, 270), kGraphical);
    Command3->setEnabled(false);
    Command4 = MakeButton(w, QStringLiteral("Command4"), QStringLiteral("Save Q/A As..."),
                          Twips(6210, 3690, 1455, 270), kGraphical);
    Command4->setEnabled(false);

    Label3 = MakeLabel(w, QStringLiteral("Label3"), QStringLiteral("?"),
                       Twips(5790, 5640, 240, 360), FieldPink, SansSerifFont(18));
    Label3->setAlignment(Qt::AlignCenter);

    Text2 = new EntryLine(w, QStringLiteral("Text2"));
    Text2->setGeometry(Twips(195, 5640, 5460, 360));

    Command5 = MakeButton(w, QStringLiteral("Command5"), QStringLiteral("Save Personality"),
                          Twips(6210, 3150, 1455, 270), kGraphical);

    RichTextBox1 = new TextArea(w, QStringLiteral("RichTextBox1"));
    RichTextBox1->setGeometry(Twips(225, 1005, 5430, 4320));

    Check1 = new QCheckBox(QStringLiteral("Use 2nd  Person (You,Your)"), w);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Twips(210, 6135, 2835, 315));
    SetBackColour(Check1, ButtonPink);

    cdl = new FileDialog(w);

    // The disabled buttons and the marker take no focus.
    QWidget::setTabOrder(Command1, List1);
    QWidget::setTabOrder(List1, Option1);
    QWidget::setTabOrder(Option1, Option2);
    QWidget::setTabOrder(Option2, Text2);
    QWidget::setTabOrder(Text2, Command5);
    QWidget::setTabOrder(Command5, RichTextBox1);
    QWidget::setTabOrder(RichTextBox1, Check1);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &MemoryEd::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &MemoryEd::Command5_Click);
    connect(Command3, &QPushButton::clicked, this, &MemoryEd::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &MemoryEd::Command4_Click);
    // An option reports only when it becomes the selected one.
    connect(Option1, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected) Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected) Option2_Click();
    });
    connect(Text2, &EntryLine::KeyReleased, this, &MemoryEd::Text2_KeyUp);
    // The area goes with the window; the kept text stays.
    connect(m_window, &EditorWindow::Closing, this, [this] { TakeTextAreaText(Selected()); });

    Form_Load();
    m_window->show();
}

// ---- The two kept texts and the text area --------------------------------
//
// The kept text of the selected mode follows the text area: it takes the
// area's text whenever it is read after the area has changed, and so does it
// before the window goes. A switch takes the area's text for the mode it leaves
// before it shows the other one. What is read is therefore what a copy at
// every change would have given.

std::string &MemoryEd::Selected() { return Option2->isChecked() ? m_qandAFile : m_memory; }

void MemoryEd::TakeTextAreaText(std::string &kept)
{
    if (RichTextBox1->ChangedSinceTaken()) RichTextBox1->TakeText(kept);
}

void MemoryEd::Show(std::string &kept)
{
    RichTextBox1->SetText(kept);
    // The area turns a lone CR or LF into a line break: the kept text takes
    // what the area shows, as the change that the replacement reports would
    // have made it do.
    if (!ReadsBackUnchanged(kept)) RichTextBox1->TakeText(kept);
}

const std::string &MemoryEd::Memory()
{
    if (m_window && Option1->isChecked()) TakeTextAreaText(m_memory);
    return m_memory;
}

const std::string &MemoryEd::QandAFile()
{
    if (m_window && Option2->isChecked()) TakeTextAreaText(m_qandAFile);
    return m_qandAFile;
}

// ---- Handlers ---------------------------------------------------------------

void MemoryEd::Form_Load()
{
    List1->clear();
    const std::string folder = GetProgramFolder();
    for (const std::string &fileName : ListFiles(folder, "*.mem*")) {
        const std::string name = LeftPart(fileName, static_cast<long>(fileName.size()) - 4);
        auto *item = new QListWidgetItem(FileNameToQString(name), List1);
        // The base name exactly as the file system spells it.
        item->setData(kFileNameRole, QByteArray::fromStdString(name));
    }
    Label3->hide();
    // What the area shows is what "Save Personality" writes, also after the
    // window was closed and opened again.
    Show(Selected());
}

void MemoryEd::Option1_Click()
{
    TakeTextAreaText(m_qandAFile);
    Show(m_memory);
    Label3->hide();
}

void MemoryEd::Option2_Click()
{
    quest = 0;
    TakeTextAreaText(m_memory);
    Show(m_qandAFile);
    Label3->setText(QStringLiteral("?"));
    Label3->show();
}

void MemoryEd::Text2_KeyUp(int KeyCode)
{
    // Every key release makes the kept text of the selected mode take the
    // area's text: it follows the area anyway.
    if (KeyCode != kEnterKeyCode) return;

    InText = Text2->Text();
    if (Option1->isChecked()) {
        // A general line, followed by a blank line.
        if (Check1->isChecked()) SwapPerson(InText);
        AppendToTextArea(*RichTextBox1, GeneralTextEntry(InText));
        MoveCaretToEnd(*RichTextBox1);
        Text2->SetText("");
    } else if (quest == 1) {
        // The answer, always as typed, closes the record.
        AppendToTextArea(*RichTextBox1, QuestionAnswerRecord::AnswerStep(InText));
        MoveCaretToEnd(*RichTextBox1);
        quest = 0;
        Text2->SetText("");
        Label3->setText(QStringLiteral("?"));
    } else {
        // A question opens a new record on a new line.
        if (Check1->isChecked()) SwapPerson(InText);
        AppendToTextArea(*RichTextBox1, QuestionAnswerRecord::QuestionStep(InText));
        MoveCaretToEnd(*RichTextBox1);
        quest = 1;
        Text2->SetText("");
        Label3->setText(QStringLiteral("!"));
    }
}

void MemoryEd::Command1_Click()
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    const std::string name =
        selected.isEmpty() ? std::string()
                           : selected.first()->data(kFileNameRole).toByteArray().toStdString();
    if (name.empty()) {
        // Nothing to read: the editor holds no personality now. The area keeps
        // what it shows; the kept text takes it again once it changes.
        CurrentPersonality.clear();
        m_memory.clear();
        m_qandAFile.clear();
        MatchWords.clear();
        WontSayData.clear();
        RichTextBox1->document()->setModified(false);
        return;
    }

    // Both files are read before anything changes, so a failed load leaves the
    // editor as it was.
    const std::string folder = GetProgramFolder();
    const std::string memoryName = PersonalityFileName(folder, name, kMemoryFileExtension);
    RunLoad(m_window, memoryName, [&]() -> std::optional<ReadFailure> {
        PersonalityReadOutcome read = ReadPersonalityFiles(folder, name);
        if (!read.status) return ReadFailure{read.fileName, read.status.reason};
        CurrentPersonality = name;
        m_memory = std::move(read.memory);
        m_qandAFile = std::move(read.questionsAndAnswers);
        MatchWords.clear();
        WontSayData.clear();
        GetStoredMatchWords();
        GetWontSayData();
        Show(Selected());
        return std::nullopt;
    });
}

void MemoryEd::GetStoredMatchWords() { CutSection(m_memory, kMatchWordsHeader, MatchWords); }

void MemoryEd::GetWontSayData() { CutSection(m_memory, kWontSayHeader, WontSayData); }

void MemoryEd::Command5_Click()
{
    BusyCursor busy;
    const PersonalityContent content{Memory(), QandAFile(), MatchWords, WontSayData};
    const PersonalitySaveOutcome outcome =
        SavePersonalityFiles(GetProgramFolder(), CurrentPersonality, content);
    busy.Done();
    ShowSaveOutcome(outcome);
}

void MemoryEd::ShowSaveOutcome(const PersonalitySaveOutcome &outcome)
{
    using Result = PersonalitySaveOutcome::Result;
    switch (outcome.result) {
    case Result::Saved:
        ShowMessage(m_window, texts::kPersonalitySaved, texts::kPersonalitySaved);
        break;
    case Result::NoPersonality:
        ShowWarning(m_window, QString::fromLatin1(texts::kNoPersonalityLoaded));
        break;
    case Result::UncarriedCharacter: {
        const UncarriedCharacter &c = outcome.character;
        ShowWarning(m_window, QString::fromLatin1(texts::kUncarriedCharacter)
                                  .arg(QLatin1String(TextName(c.text)))
                                  .arg(c.code)
                                  .arg(c.position)
                                  .arg(c.line));
        break;
    }
    case Result::WriteFailed:
        ShowWriteFailure(m_window, outcome.fileName, outcome.reason);
        break;
    }
}

void MemoryEd::Command3_Click()
{
    const std::string fileName = ChooseExportFile("MEM Files (*.mem)|*.mem");
    if (!fileName.empty()) Export(fileName, MemoryLayout(Memory(), MatchWords, WontSayData));
}

void MemoryEd::Command4_Click()
{
    const std::string fileName = ChooseExportFile("QAS Files (*.qas)|*.qas");
    if (!fileName.empty()) Export(fileName, QandAFile());
}

std::string MemoryEd::ChooseExportFile(std::string_view filter)
{
    // The chosen name goes into the program folder, whatever folder was shown.
    cdl->Show(DialogForm::Save, filter);
    if (cdl->FileName().empty()) return {};
    return GetProgramFolder() + cdl->FileTitle();
}

void MemoryEd::Export(const std::string &fileName, std::string_view text)
{
    // Plain text, without the substitution.
    const FileStatus status = WriteWholeFile(fileName, text);
    if (!status) ShowWriteFailure(m_window, fileName, status.reason);
}

}  // namespace qv
