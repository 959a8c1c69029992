/*
 * Keeps a highscore table in PlayerPrefs and shows it on a text mesh, with name entry for a score
 * that gets in. Show reads the table through Init and starts ShowCoR, which takes the typed name
 * frame by frame, inserts and stores the entry, and ends in ShowList. The table runs from the
 * lowest score at index 0 to the highest at the back; reading, inserting, the entry test and the
 * printed ranks all rely on that order. Awake must have run before, because it remembers the
 * position, scale and texts that are restored later.
 */
#include "statistics/ScoreListScript.h"

#include <algorithm>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/PlayerPrefs.h"
#include "sound/SoundsScript.h"
#include "sprites/TextScript.h"

REGISTER_COMPONENT(ScoreListScript, Component, &ScoreListScript::Describe);

namespace {
constexpr const char* kShowTask = "ShowCoR";
constexpr float kEntryScale = 1.3f;
constexpr float kScoreSeconds = 5.0f;
constexpr float kEnterNameFadeOut = 0.5f;
constexpr int32_t kMaxScores = 10000;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
// The length of the UTF-8 character that begins at `i`.
size_t CharLength(std::string_view s, size_t i) {
    // The result is at least 1 even on malformed bytes, so loops that advance by it come to an
    // end.
    size_t end = i + 1;
    while (end < s.size() && IsContinuation(static_cast<unsigned char>(s[end])))
        ++end;
    return end - i;
}
size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        ++n;
    return n;
}
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
}  // namespace

void ScoreListScript::Describe(FieldTable<ScoreListScript>& f) {
    using T = ScoreListScript;
    // With this as the lower bound the fields are limited upward only; the code below copes with
    // zero and negative values itself.
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
    f.Field("ScoreListName", &T::ScoreListName);
    f.Field("NrOfScores", &T::NrOfScores, kLowest, kMaxScores);
    f.Field("TitleText", &T::TitleText);
    f.Field("CurrentScoreText", &T::CurrentScoreText);
    f.Field("EnterNameText", &T::EnterNameText);
    f.Field("EnterNameLength", &T::EnterNameLength, kLowest, 1000);
    f.Field("InitName", &T::InitName);
    f.Field("EnterNameSnd", &T::EnterNameSnd);
    f.Field("InitNameCountFlag", &T::InitNameCountFlag);
    f.Field("InitScoreStep", &T::InitScoreStep);
    f.Field("TabSize", &T::TabSize, 0.0f, 10000.0f);
    f.Field("ShowTitleFlag", &T::ShowTitleFlag);
    f.Field("ShowStriplineFlag", &T::ShowStriplineFlag);
    f.Field("ShowCurrentScoreTextFlag", &T::ShowCurrentScoreTextFlag);
    f.Field("ShowEnterNameTextFlag", &T::ShowEnterNameTextFlag);
    f.Field("FontColor", &T::FontColor);
    f.Field("ListBackground", &T::ListBackground);
    f.Field("EnterNameBackground", &T::EnterNameBackground);
}

// ---- creation -----------------------------------------------------------------------------

void ScoreListScript::Awake() {
    mMemTitleText = TitleText;
    mMemCurrentScoreText = CurrentScoreText;
    mMemEnterNameText = EnterNameText;
    mMemInitName = InitName;
    mMemPosition = GetNode().LocalPosition();
    mMemScale = GetNode().LocalScale();
    // A private copy of the text's material, so that the list's colour touches no other text.
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) {
        std::shared_ptr<Material> source = renderer->SharedMaterial();
        const TextMesh* mesh = GetComponent<TextMesh>();
        // A renderer without a material of its own takes the font's as the source of the copy.
        if (!source && mesh && mesh->Font()) source = mesh->Font()->FontMaterial();
        if (source) {
            mFontMaterial = std::make_shared<Material>(*source);
            renderer->SharedMaterial(mFontMaterial);
        }
    }
    ShowText(false);
    // Let the backgrounds' own creation steps run once.
    for (Node* background : {ListBackground.Get(), EnterNameBackground.Get()}) {
        SetActiveWithChildren(background, true);
        SetActiveWithChildren(background, false);
    }
}

// Runs on each Show, so the table in memory is replaced by the stored one every time. ReadScores
// leaves at least one entry, which ShowCoR needs for its look at the front of the table.
void ScoreListScript::Init() {
    if (TextMesh* mesh = GetComponent<TextMesh>()) {
        mTextMesh = Ref<TextMesh>(mesh);
        mesh->Anchor(TextAnchor::UPPER_CENTER);
        mesh->Alignment(TextAlignment::LEFT);
        mesh->TabSize(TabSize);
    }
    NrOfScores = std::max(NrOfScores, 1);
    ReadScores();
    GetNode().SetActive(true);
}

// ---- the table ----------------------------------------------------------------------------

std::string ScoreListScript::NameKey(int32_t index) const {
    // The list name is the prefix that keeps several lists apart in the store, and the index is
    // the table's, with 0 the lowest score. Changing the pattern would orphan the tables already
    // stored.
    return ScoreListName + "name" + std::to_string(index);
}
std::string ScoreListScript::ScoreKey(int32_t index) const {
    return ScoreListName + "score" + std::to_string(index);
}

std::string ScoreListScript::GetInitName(int32_t count) const {
    return InitNameCountFlag ? InitName + std::to_string(count) : InitName;
}

int32_t ScoreListScript::GetInitScore(int32_t count) const {
    // The default scores grow with the square of the place: a step of 10 gives 10, 40, 90. With a
    // positive step this yields the ascending order the table needs. The product is formed in 64
    // bits and then clamped, as a large step would overflow 32.
    const int64_t place = static_cast<int64_t>(count) + 1;
    const int64_t score = static_cast<int64_t>(InitScoreStep) * place * place;
    return static_cast<int32_t>(
        std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void ScoreListScript::ReadScores() {
    // Clamped here as well because GetHighscore can get here before Init has corrected NrOfScores.
    const int32_t count = std::clamp(NrOfScores, 1, kMaxScores);
    mScores.assign(static_cast<size_t>(count), {});
    bool stored = false;
    int32_t lastStored = 0;
    for (int32_t i = 0; i < count; ++i) {
        ScoreStruct& entry = mScores[static_cast<size_t>(i)];
        const std::string nameKey = NameKey(i);
        // Only a stored name is cleaned and cut to EnterNameLength; a default name is taken as it
        // is.
        entry.mName = PlayerPrefs::HasKey(nameKey)
                          ? CleanName(PlayerPrefs::GetString(nameKey, GetInitName(i)), EnterNameLength)
                          : GetInitName(i);
        const std::string scoreKey = ScoreKey(i);
        // After the first stored score, a missing one repeats the last stored value instead of its
        // default, so a list that has been made longer stays in order: 40, 50, 90 stored and five
        // places wanted give 40, 50, 90, 90, 90.
        const int64_t score = PlayerPrefs::GetInt(scoreKey, stored ? lastStored : GetInitScore(i));
        entry.mScore = static_cast<int32_t>(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
        if (PlayerPrefs::HasKey(scoreKey)) {
            stored = true;
            lastStored = entry.mScore;
        }
    }
}

void ScoreListScript::WriteScores() const {
    std::vector<StoreChange> changes;
    changes.reserve(mScores.size() * 2);
    for (size_t i = 0; i < mScores.size(); ++i) {
        changes.push_back(StoreChange::String(NameKey(static_cast<int32_t>(i)), mScores[i].mName));
        changes.push_back(StoreChange::Int(ScoreKey(static_cast<int32_t>(i)), mScores[i].mScore));
    }
    PlayerPrefs::Write(changes);
}

void ScoreListScript::InsertScore(const std::string& name, int32_t score) {
    // Climbs from the lowest entry, moving each one passed down a place, so the lowest drops out.
    // Inserting 50 into 10, 40, 90 gives 50, 40, 90 after the first step and 40, 50, 90 after the
    // second. An equal score stops the climb, which leaves the newcomer below the older entry; a
    // score not above the lowest changes nothing.
    for (size_t i = 0; i < mScores.size() && mScores[i].mScore < score; ++i) {
        if (i > 0) mScores[i - 1] = mScores[i];
        mScores[i] = {name, score};
    }
}

int32_t ScoreListScript::GetHighscore() {
    // Reads the table on demand, so the highscore can be asked for before the list has been shown.
    if (mScores.empty()) ReadScores();
    return mScores.back().mScore;
}

// Puts the defaults into the table in memory and stores them; Clear instead deletes the keys and
// leaves the memory alone until the next ReadScores.
void ScoreListScript::ClearScoreList() {
    for (size_t i = 0; i < mScores.size(); ++i)
        mScores[i] = {GetInitName(static_cast<int32_t>(i)), GetInitScore(static_cast<int32_t>(i))};
    WriteScores();
}

void ScoreListScript::Clear() {
    std::vector<StoreChange> changes;
    for (int32_t i = 0; i < std::clamp(NrOfScores, 1, kMaxScores); ++i) {
        changes.push_back(StoreChange::Delete(NameKey(i)));
        changes.push_back(StoreChange::Delete(ScoreKey(i)));
    }
    PlayerPrefs::Write(changes);
}

void ScoreListScript::ResetTexts() {
    TitleText = mMemTitleText;
    CurrentScoreText = mMemCurrentScoreText;
    EnterNameText = mMemEnterNameText;
    InitName = mMemInitName;
    for (const Ref<Node>& background : {ListBackground, EnterNameBackground})
        if (const Node* node = background.Get())
            for (TextScript* text : node->GetComponentsInChildren<TextScript>(true))
                text->ResetText();
}

// ---- names --------------------------------------------------------------------------------

std::string ScoreListScript::CleanName(std::string_view name, int32_t maxLength) {
    std::string clean;
    int32_t length = 0;
    // The limit counts characters, not bytes, and dropped ones do not use it up. No '<', '>' or
    // control character gets through, so a name can bring neither markup nor a tab or line feed
    // into the text of the list. A limit of 0 or less gives an empty name.
    for (size_t i = 0; i < name.size() && length < maxLength;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '<') {
            // A tag goes whole; a '<' that opens none goes alone.
            const size_t close = name.find('>', i + 1);
            const size_t next = name.find('<', i + 1);
            // The '>' must come before the next '<' to close this tag. "a<b>c" becomes "ac", while
            // in "1<2<b>3" the first '<' goes alone and the result is "123". Without a further
            // '<', next is npos, the largest value, and the comparison still holds.
            i = close != std::string_view::npos && close < next ? close + 1 : i + 1;
            continue;
        }
        const size_t n = CharLength(name, i);
        if (c != '>' && !IsControl(c)) {
            clean.append(name.substr(i, n));
            ++length;
        }
        i += n;
    }
    return clean;
}

// Applies one frame's characters to the name and returns true at a line end. The name stays raw,
// since a tag may still be incomplete: "a<b" is shown as "ab", and once '>' follows, as "a".
bool ScoreListScript::TypeInto(std::string& name, std::string_view typed) const {
    for (size_t i = 0; i < typed.size();) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (c == '\n' || c == '\r') return true;  // the rest of the frame's characters are dropped
        const size_t n = CharLength(typed, i);
        // Tested before IsControl, which would otherwise swallow the backspace. It steps back over
        // the continuation bytes and then removes the lead byte, so a two-byte character goes
        // whole; an empty name stays empty.
        if (c == '\b') {
            size_t end = name.size();
            while (end > 0 && IsContinuation(static_cast<unsigned char>(name[end - 1])))
                --end;
            name.resize(end > 0 ? end - 1 : 0);
        } else if (!IsControl(c) && static_cast<int64_t>(CharCount(name)) < EnterNameLength) {
            name.append(typed.substr(i, n));
        }
        i += n;
    }
    return false;
}

// ---- showing ------------------------------------------------------------------------------

void ScoreListScript::Show(bool showFlag) {
    // INVALID_SCORE makes ShowCoR skip the entry part and go straight to the list.
    Show(showFlag, INVALID_SCORE, false);
}

void ScoreListScript::Show(bool showFlag, int32_t currentScore, bool showCurrentScoreFlag) {
    if (!showFlag) {
        Hide();
        return;
    }
    mShowCurrentScoreFlag = showCurrentScoreFlag;
    Init();
    // A routine left from an earlier Show is ended first, so that two of them do not write to the
    // same text.
    StopTask(kShowTask);
    StartTask(kShowTask, ShowCoR(currentScore));
}

void ScoreListScript::Hide() {
    ShowText(false);
    // Stopping the task during name entry discards the typed name, as the insertion comes only
    // after the line end.
    StopTask(kShowTask);
    mInputActiveFlag = false;
    SetActiveWithChildren(ListBackground.Get(), false);
    SetActiveWithChildren(EnterNameBackground.Get(), false);
}

bool ScoreListScript::IsScoreListVisibleFlag() const {
    const MeshRenderer* renderer = GetComponent<MeshRenderer>();
    return renderer && renderer->Enabled();
}

Routine ScoreListScript::ShowCoR(int32_t currentScore) {
    if (mFontMaterial) mFontMaterial->Color(FontColor);
    ShowText(true);
    if (currentScore != INVALID_SCORE) {
        SetActiveWithChildren(ListBackground.Get(), false);
        SetActiveWithChildren(EnterNameBackground.Get(), true);
        mInputActiveFlag = true;
        // Scaled from the remembered value, not the current one, so repeated entries do not
        // enlarge the text further.
        GetNode().LocalScale(mMemScale * kEntryScale);
        GetNode().LocalPosition({0.0f, mMemPosition.y, mMemPosition.z});
        std::string text;
        if (mShowCurrentScoreFlag)
            text =
                (ShowCurrentScoreTextFlag ? CurrentScoreText : std::string()) + std::to_string(currentScore);
        SetText(text);
        // The front is the lowest score, and a tie does not get in, which matches the strict
        // comparison in InsertScore.
        if (currentScore > mScores.front().mScore) {
            SoundsScript::Play(EnterNameSnd);
            std::string name;
            for (;;) {
                // One pass a frame: the input is applied, the cleaned name is drawn, and only then
                // does a line end leave the loop, so the last characters typed are part of the
                // text set.
                const bool ended = TypeInto(name, Input::InputString());
                text.clear();
                if (ShowEnterNameTextFlag) text = "\n\n" + EnterNameText + "\n";
                SetText(text + CleanName(name, EnterNameLength));
                if (ended) break;
                co_yield nullptr;
            }
            SoundsScript::Stop(EnterNameSnd, kEnterNameFadeOut);
            InsertScore(CleanName(name, EnterNameLength), currentScore);
            // Stored at once, because the next Init reads the table from the store again.
            WriteScores();
        } else if (mShowCurrentScoreFlag) {
            co_yield std::make_shared<WaitForSeconds>(kScoreSeconds);
        }
    }
    ShowList();
    mInputActiveFlag = false;
}

std::string ScoreListScript::ListText(bool withRule) const {
    std::string text;
    if (ShowTitleFlag) text += TitleText + "\n";
    if (withRule) {
        // The dash count is TabSize / 1.24 rounded up: 25 gives 20.16 and so 21 dashes, and 0
        // gives none.
        for (int i = 0; i < TabSize / 1.24f; ++i)
            text += '-';
        text += '\n';
    } else if (ShowTitleFlag) {
        // Without the rule an empty line stands in its place, so the entries keep their distance
        // from the title.
        text += '\n';
    }
    int rank = 1;
    // Walks from the back, where the highest score is, so that it gets rank 1. The tab sets the
    // scores in a column at TabSize.
    for (auto it = mScores.rbegin(); it != mScores.rend(); ++it, ++rank)
        text += std::to_string(rank) + ". " + it->mName + "\t" + std::to_string(it->mScore) + "\n";
    return text;
}

void ScoreListScript::ShowList() {
    SetActiveWithChildren(ListBackground.Get(), true);
    SetActiveWithChildren(EnterNameBackground.Get(), false);
    GetNode().LocalScale(mMemScale);
    // Undoes the entry placement and also the shift made below, which would otherwise add up from
    // one showing to the next.
    GetNode().LocalPosition(mMemPosition);
    SetText(ListText(true));
    if (!ShowStriplineFlag) {
        const TextMesh* mesh = mTextMesh.Get();
        // The mesh is anchored at its centre, so leaving out a rule wider than the entries would
        // move the left edge to the right. Both versions are measured and half the difference is
        // applied: at scale 1, widths of 100 and 80 shift the node by -10, and the left edge stays
        // where it was.
        const float withRule = mesh ? mesh->Bounds().Size().x : 0.0f;
        SetText(ListText(false));
        const float without = mesh ? mesh->Bounds().Size().x : 0.0f;
        glm::vec3 position = GetNode().LocalPosition();
        position.x += (without - withRule) * 0.5f;
        GetNode().LocalPosition(position);
    }
}

void ScoreListScript::SetText(std::string text) {
    // Has no effect until Init has found the mesh.
    if (TextMesh* mesh = mTextMesh.Get()) mesh->Text(std::move(text));
}

void ScoreListScript::ShowText(bool show) {
    // Switches the renderer and not the node; IsScoreListVisibleFlag reads this same switch.
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->Enabled(show);
}

void ScoreListScript::SetActiveWithChildren(Node* node, bool active) {
    // A null node is accepted, which makes both backgrounds optional.
    if (!node) return;
    node->SetActive(active);
    for (size_t i = 0; i < node->ChildCount(); ++i)
        SetActiveWithChildren(node->Child(i), active);
}
