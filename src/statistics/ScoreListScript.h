#pragma once
// A high-score table drawn as one block of text on the text mesh of its own object: a title, a
// rule of dashes and one line a place (rank, name, tab, score), best first. Shown with a new
// score that beats the lowest entry, it first asks for the player's name, typed on the keyboard,
// then inserts the entry and saves the table in the settings store.
//
// The table lives under the keys ScoreListName + "name" + i and ScoreListName + "score" + i,
// i = 0 .. NrOfScores - 1, lowest first ("Defaultname0", "Defaultscore0"), written through
// PlayerPrefs in one transaction. An empty table holds InitName + i with InitScoreStep x (i + 1)^2.
//
// Names are the player's text: a typed name, and any name read back from the store, is kept to
// EnterNameLength characters and loses control characters and rich-text markup (anything between
// '<' and '>', and lone brackets) before it is shown or stored, so no name can restyle the list.
//
// The display runs as an engine task of this component ("ShowCoR"): the name entry (while
// IsInputActiveFlag), or the current score for 5 s, then the list. Hide() stops it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class Material;
class TextMesh;
template <class T>
class FieldTable;

class ScoreListScript : public Component {
public:
    static constexpr int32_t INVALID_SCORE = -1000000;

    struct ScoreStruct {
        std::string mName;
        int32_t mScore = 0;
        bool operator==(const ScoreStruct&) const = default;
    };

    static void Describe(FieldTable<ScoreListScript>& f);

    std::string ScoreListName = "Default";  // prefix of the storage keys
    int32_t NrOfScores = 10;                // 0 or less counts as 1
    std::string TitleText = "Highscores";
    std::string CurrentScoreText = "Your score: ";
    std::string EnterNameText = "Please enter your name:";
    int32_t EnterNameLength = 12;  // characters of a name
    std::string InitName = "Player";
    std::string EnterNameSnd = "EnterName";  // plays while a name is typed
    bool InitNameCountFlag = true;           // empty-table names end in their index
    int32_t InitScoreStep = 100;
    float TabSize = 49.0f;  // of the text; the rule has one dash per 1.24 of it
    bool ShowTitleFlag = true;
    bool ShowStriplineFlag = true;
    bool ShowCurrentScoreTextFlag = true;
    bool ShowEnterNameTextFlag = true;
    glm::vec4 FontColor{0.0f, 0.0f, 0.0f, 1.0f};
    Ref<Node> ListBackground;       // shown with the list
    Ref<Node> EnterNameBackground;  // shown with the name entry

    // The entries, lowest score first.
    std::vector<ScoreStruct> mScores;

    void Show(bool showFlag);
    void Show(bool showFlag, int32_t currentScore, bool showCurrentScoreFlag);
    void Hide();
    // Takes the text mesh and reads the table; Show does it.
    void Init();
    int32_t GetHighscore();
    void ClearScoreList();
    // Removes the table's keys from the store.
    void Clear();
    void ResetTexts();
    std::string GetInitName(int32_t count) const;
    int32_t GetInitScore(int32_t count) const;
    bool IsInputActiveFlag() const { return mInputActiveFlag; }
    bool IsScoreListVisibleFlag() const;

    void ReadScores();
    void WriteScores() const;
    // Puts the entry into the ascending table if it beats the lowest; the lowest then leaves it,
    // and entries of an equal score stay above the new one.
    void InsertScore(const std::string& name, int32_t score);
    // The text of the list as Show draws it (with or without the rule).
    std::string ListText(bool withRule) const;
    std::string NameKey(int32_t index) const;
    std::string ScoreKey(int32_t index) const;

    // A name as it may be shown: no control characters, no markup, at most `maxLength`
    // characters (UTF-8 sequences count as one).
    static std::string CleanName(std::string_view name, int32_t maxLength);

    void Awake() override;

private:
    Routine ShowCoR(int32_t currentScore);
    // Applies one frame of typed characters to `name` (as typed: CleanName makes what is shown
    // and stored of it); true when return ended the entry.
    bool TypeInto(std::string& name, std::string_view typed) const;
    void ShowList();
    void SetText(std::string text);
    void ShowText(bool show);
    static void SetActiveWithChildren(Node* node, bool active);

    Ref<TextMesh> mTextMesh;
    bool mInputActiveFlag = false;
    bool mShowCurrentScoreFlag = false;
    std::string mMemTitleText;
    std::string mMemCurrentScoreText;
    std::string mMemEnterNameText;
    std::string mMemInitName;
    glm::vec3 mMemPosition{0.0f};
    glm::vec3 mMemScale{1.0f};
    std::shared_ptr<Material> mFontMaterial;
};
