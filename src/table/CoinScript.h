#pragma once
// A chip: a wager lying on the table, the bet its place selects, and its own scheduler on which
// one task (MouseMoveCoR) drags it under the pointer, lights the fields it covers and lays it
// down, merges it into a chip of the same bet, puts it back or refuses it at the limits.
//
// The statics keep the chips in play (msCoinsList, in order of creation), the chips of the last
// betting action (what "take back" undoes), the totals and the winning-chance display. They hold
// handles only: a chip's object owns the chip.
//
//   CoinScript* chip = CoinScript::SetCoin(100, chipTemplate, container, fieldType, false);
//   for (CoinScript* c : CoinScript::GetWinningCoins(number)) winning += c->GetWinning();
//
// Every placement settles through the task on real trigger overlaps with the fields, also for
// chips the game sets itself: nothing sets a chip's selection directly.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "table/AFieldScript.h"

class BoxCollider;
class Collider;
class CoroutineScheduler;
class Rigidbody;
class SpriteDigitsScript;
class SpriteScript;
template <class T>
class FieldTable;

class CoinScript : public Component {
public:
    static void Describe(FieldTable<CoinScript>& f);

    // The depth of a chip under the pointer, and of a chip enlarged by the winning blink.
    static constexpr float mMouseMoveZpos = -405.0f;
    static constexpr float mScaleZpos = -430.0f;

    Ref<SpriteScript> CoinSprite;    // its frame shows the value
    Ref<SpriteDigitsScript> Digits;  // the amount written on the chip

    bool mNewInstanceFlag = true;  // not yet come to rest on the table
    float mConstZpos = 0.0f;       // the depth while lying on the table
    glm::vec3 mOriginColliderSize{0.0f};
    glm::vec3 mOriginPosition{0.0f};  // where it lies (and goes back to when a move is refused)
    int32_t mWager = 0;               // on a series field: the amount on each piece
    int32_t mLastWager = 0;           // what the last betting action added
    int32_t mTotalWager = 0;          // what it costs: on a series, mWager times its pieces
    bool mNewAndActiveFlag = false;   // from creation until it first lies idle
    bool mMouseDownFlag = false;      // the pointer holds it
    bool mScaleAniRunningFlag = false;
    bool mShowWinningFlag = false;  // shows its winning instead of its wager
    bool mStoreLastValidCoinFlag = false;
    Ref<BoxCollider> mBoxCollider;
    Ref<Rigidbody> mRigidbody;
    std::vector<Ref<AFieldScript>> mCollFieldsList;   // overlapped during a physics step
    std::vector<Ref<AFieldScript>> mLightFieldsList;  // lit by this chip
    std::vector<Ref<AFieldScript>> mSelFieldsList;    // the fields of its bet
    std::shared_ptr<CoroutineScheduler> mCoroutineScheduler;

    // ---- the chips in play --------------------------------------------------------------------

    static inline std::vector<Ref<CoinScript>> msCoinsList;
    static inline Ref<CoinScript> msCurrentCoinScript;  // the chip the pointer took last
    static inline std::vector<Ref<CoinScript>> msLastValidCoinsList;
    static inline Ref<CoinScript> msLastValidCoin;
    static inline bool msShowWinningChanceFlag = false;
    static inline int32_t msTotalWagerLayout1 = 0;  // the table's bet while the racetrack is shown
    static inline bool msStoreLastValidCoinsFlag = false;
    static inline bool msClearLastValidCoinsListFlag = false;

    // Empties the books of the chips in play, as a fresh program has them (a new game scene in
    // the same process: tests, the autoplay driver).
    static void ResetBooks() {
        msCoinsList.clear();
        msCurrentCoinScript.Reset();
        msLastValidCoinsList.clear();
        msLastValidCoin.Reset();
        msShowWinningChanceFlag = false;
        msTotalWagerLayout1 = 0;
        msStoreLastValidCoinsFlag = false;
        msClearLastValidCoinsListFlag = false;
    }
    static CoinScript* LastValidCoin() { return msLastValidCoin.Get(); }
    static std::vector<Ref<CoinScript>>& CoinsList() { return msCoinsList; }
    static int GetNrOfValidCoins();
    static int GetNrOfLastValidCoins();
    static void AddStoreLastValidCoins() { msStoreLastValidCoinsFlag = true; }
    static void StoreLastValidCoins(bool storeFlag);
    static void SetTotalWagerLayout1(int32_t totalWager) { msTotalWagerLayout1 = totalWager; }
    static int32_t GetTotalWager();
    static void DoubleWager();
    static void ShowWinningChance(bool showFlag);
    static bool IsWinningChanceShown() { return msShowWinningChanceFlag; }
    static void DeleteLastCoins();
    static void DeleteCoins();
    static void DeleteCoinsContainer(Node* parent);
    static bool DoesBackupExist(const Node* parent);
    static void StoreCoins(Node* parent);
    static void RestoreCoins(Node* srcParent, Node* destParent);
    // What the chips under a container's "Coins" cost, stored away or in play: a stored bet is
    // weighed against the credits and the table's limit before it is laid again.
    static int64_t GetStoredWager(const Node* parent);
    // A chip on the registered field of `fieldType`, or at `pos`; answers the new chip.
    static CoinScript* SetCoin(int32_t wager, const Node& coinPrefab, Node* parent,
                               AFieldScript::FieldType fieldType, bool mouseDownFlag);
    static CoinScript* SetCoin(int32_t wager, const Node& coinPrefab, Node* parent, const glm::vec3& pos,
                               bool mouseDownFlag);
    static std::vector<CoinScript*> GetWinningCoins(AFieldScript::FieldType winFieldType);
    // What a wager on `nrOfFields` numbers brings back when one of them wins: wager x 36 / n.
    static int32_t CalcWinning(int32_t wager, int nrOfFields);
    // The frame of the chip picture for an amount.
    static int GetFrameNrByValue(int64_t value);

    // ---- the chip -----------------------------------------------------------------------------

    std::vector<Ref<AFieldScript>>& GetFieldsList() { return mSelFieldsList; }
    int32_t GetWager() const { return mWager; }
    int32_t GetLastWager() const { return mLastWager; }
    bool IsNewAndActive() const { return mNewAndActiveFlag; }
    int32_t GetWinning() const;
    bool IsCoinWinning(AFieldScript::FieldType winFieldType) const;
    void ShowWinningCoin(bool showFlag);
    void SetTotalWager();
    bool IsTotalWagerLimit();

    // The pointer's world point through the main camera, at the depth of a held chip.
    static glm::vec3 GetMousePosition();
    void LightSelectedFields();
    void UnlightSelectedFields();
    // The first other chip with exactly this chip's bet; nullptr for none.
    CoinScript* IsFieldTaken() const;

    // Message handlers.
    void OnMouseDown();
    void OnMouseUp();
    const MessageMap& Messages() const override;

    CoinScript();
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    void OnDestroy() override;

private:
    Routine MouseMoveCoR();
    Routine GetSelectedFieldsCoR();
    Routine MoveCoinToTopCoR();
    Routine RemoveCoR();
    Routine ScaleAniCoR();
    // The books of a placement that stays, or of one merged into `target`.
    void KeepPlacement();
    void MergeInto(CoinScript& target);
    // Moves the chip within the fields of its bet.
    void Nudge();
    void BoxSize(const glm::vec3& size);
};
