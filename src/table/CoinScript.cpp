/*
 * Carries a chip from its making to its removal and keeps the books over the chips in play. A chip
 * enters msCoinsList in Awake, and Start launches MouseMoveCoR, which drags, drops and rests it in
 * a loop. Overlaps gathered by OnTriggerStay pass through GetSelectedFieldsCoR into
 * mSelFieldsList, the bet from which totals, winnings and lights are worked out. A drop ends in a
 * return, a merge, a kept placement or a removal. The static methods share the chip lists for
 * totals, doubling, undoing and storing, so a chip that leaves play must leave msCoinsList at
 * once.
 */
#include "table/CoinScript.h"

#include <algorithm>
#include <cmath>

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "scheduler/CoroutineScheduler.h"
#include "scheduler/YIStartCoroutine.h"
#include "scheduler/YIWaitForFixedUpdate.h"
#include "scheduler/YIWaitForSeconds.h"
#include "sound/SoundsScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteScript.h"
#include "util/DebugScript.h"

REGISTER_COMPONENT(CoinScript, Component, &CoinScript::Describe);

void CoinScript::Describe(FieldTable<CoinScript>& f) {
    f.Field("CoinSprite", &CoinScript::CoinSprite);
    f.Field("Digits", &CoinScript::Digits);
    // What a copy of a stored set carries over.
    f.Field("mNewInstanceFlag", &CoinScript::mNewInstanceFlag);
    f.Field("mConstZpos", &CoinScript::mConstZpos);
    f.Field("mOriginColliderSize", &CoinScript::mOriginColliderSize);
    f.Field("mOriginPosition", &CoinScript::mOriginPosition);
    // No bet on the table is larger than its limit; a file giving more would overflow the books.
    f.Field("mWager", &CoinScript::mWager, 0, GameScript::kMaxWager);
    f.Field("mLastWager", &CoinScript::mLastWager, 0, GameScript::kMaxWager);
}

namespace {
using FieldType = AFieldScript::FieldType;

// How far a lying chip follows the pointer before it is torn loose, how hard it pulls until
// then, and how high above the finger a moving chip is held.
constexpr float kTearDistance = 130.0f;
// The pull is measured from where the chip lies now, so it settles at 0.3 / 1.3 of the pointer's
// way: with the pointer 130 from the origin the chip comes to rest 30 out, a gap of 100, and is
// not yet torn loose.
constexpr float kPull = 0.3f;
constexpr float kHoldHeight = 110.0f;
// The swing of a lifted chip to the top of the finger, radians a second.
constexpr float kSwingSpeed = 20.0f;
constexpr float kUnlightDelay = 0.5f;
// A resting chip's box is this much larger, so that a finger finds it easily.
constexpr float kRestingBoxScale = 3.0f;
constexpr size_t kMaxNudgedFields = 4;
constexpr float kNudgeMinSize = 50.0f;
constexpr float kNudgeInset = 25.0f;
constexpr const char* kUnlight = "UnlightSelectedFields";
constexpr const char* kCoinsName = "Coins";
constexpr const char* kDoomedName = "Destroy";

template <class T>
void Erase(std::vector<Ref<T>>& list, const T* item) {
    // Handles of destroyed chips are swept out along with the item.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.Get() == item; }),
        list.end());
}

template <class T>
bool Holds(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.Get() == item; });
}

// A container's "Coins" goes now or at the end of the frame; renamed first, so that a look-up in
// the same frame no longer finds it.
void DoomCoins(Node* parent, bool now) {
    if (!parent) return;
    Node* coins = parent->FindChild(kCoinsName);
    if (!coins) return;
    coins->Name(kDoomedName);
    if (now)
        DestroyImmediate(coins);
    else
        Destroy(coins);
}

std::shared_ptr<YIStartCoroutine> Child(RoutineBody body) {
    return std::make_shared<YIStartCoroutine>(std::move(body), true);
}
std::shared_ptr<YIWaitForFixedUpdate> NextPhysicsStep() {
    return std::make_shared<YIWaitForFixedUpdate>();
}
}  // namespace

// ---- the chips in play --------------------------------------------------------------------------

int CoinScript::GetNrOfValidCoins() {
    int n = static_cast<int>(msCoinsList.size());
    // A chip is new from Awake until it first comes to rest, and until then it is no valid bet.
    // Three chips of which the last is still being dragged count as 2.
    if (n > 0 && msCoinsList.back() && msCoinsList.back()->mNewAndActiveFlag) --n;
    return n;
}

int CoinScript::GetNrOfLastValidCoins() {
    int n = static_cast<int>(msLastValidCoinsList.size());
    if (n > 0 && msLastValidCoinsList.back() && msLastValidCoinsList.back()->mNewAndActiveFlag) --n;
    return n;
}

// Chips copy the flag in Awake. The old list is not cleared here but when the first chip of the
// new action stays, so an action that places nothing leaves the previous one undoable.
void CoinScript::StoreLastValidCoins(bool storeFlag) {
    msStoreLastValidCoinsFlag = storeFlag;
    if (storeFlag) msClearLastValidCoinsListFlag = true;
}

int32_t CoinScript::GetTotalWager() {
    int32_t total = msTotalWagerLayout1;
    for (const Ref<CoinScript>& c : msCoinsList)
        if (c) total += c->mTotalWager;
    return total;
}

int32_t CoinScript::CalcWinning(int32_t wager, int nrOfFields) {
    // One rule for every bet: a straight of 10 brings back 360, 35 to 1 and the wager.
    if (nrOfFields <= 0) return 0;
    // Multiplying first keeps the precision: 10 on 5 fields gives 360 / 5 = 72, where 36 / 5 taken
    // first would give 70. A remainder is dropped.
    return wager * 36 / nrOfFields;
}

int CoinScript::GetFrameNrByValue(int64_t value) {
    if (value < 50) return 0;
    if (value < 100) return 1;
    if (value < 500) return 2;
    if (value < 1000) return 3;
    return 4;
}

void CoinScript::DoubleWager() {
    msLastValidCoinsList.clear();
    for (const Ref<CoinScript>& c : msCoinsList) {
        if (!c) continue;
        // The old wager is remembered as the last action's part, so that DeleteLastCoins can undo
        // the doubling: 20 becomes 40 with 20 remembered, and undoing takes it back to 20.
        c->mLastWager = c->mWager;
        c->mWager *= 2;
        c->SetTotalWager();
        msLastValidCoinsList.push_back(c);
    }
    ShowWinningChance(msShowWinningChanceFlag);
    SoundsScript::Play("ychip0");
}

void CoinScript::DeleteLastCoins() {
    // Works on a copy, because OnDestroy of a chip erases it from msLastValidCoinsList.
    const std::vector<Ref<CoinScript>> last = msLastValidCoinsList;
    for (const Ref<CoinScript>& c : last) {
        if (!c) continue;
        // A chip holding more than the last action put on it loses just that part: 30 with a last
        // part of 10 falls to 20. A chip made up wholly of the last action goes.
        if (c->mLastWager < c->mWager) {
            c->mWager -= c->mLastWager;
            c->SetTotalWager();
        } else {
            // Destroy takes effect at the end of the frame, so the chip leaves the list by hand,
            // or the winning chances below would still include it.
            Erase(msCoinsList, c.Get());
            Destroy(&c->GetNode());
        }
    }
    msLastValidCoinsList.clear();
    ShowWinningChance(msShowWinningChanceFlag);
}

void CoinScript::DeleteCoins() {
    // Walking the list itself works because the chips live on to the end of the frame; OnDestroy,
    // which erases from this list, runs after the loop.
    for (const Ref<CoinScript>& c : msCoinsList)
        if (c) Destroy(&c->GetNode());
    msCoinsList.clear();
    ShowWinningChance(msShowWinningChanceFlag);
}

void CoinScript::ShowWinningChance(bool showFlag) {
    // The choice is remembered so that methods changing a wager can pass it back in and refresh
    // the display without switching it on or off.
    msShowWinningChanceFlag = showFlag;
    if (!showFlag) {
        AFieldScript::HideAllWinningChances();
        return;
    }
    // The chances are rebuilt from all chips at each call; without the reset, a repeated call
    // would add the same wagers again.
    AFieldScript::ResetAllWinningChances();
    AFieldScript::HideAllWinningChances();
    for (const Ref<CoinScript>& c : msCoinsList) {
        if (!c) continue;
        const int32_t w = c->mWager;
        for (const Ref<AFieldScript>& f : c->mSelFieldsList) {
            if (!f) continue;
            // Fields without sub-fields share the bet among themselves: 10 on a split shows 180 on
            // both numbers. Otherwise the sub-fields share it: 10 on twelve numbers shows 30 on
            // each.
            if (f->GetSubFields().empty()) {
                f->AddWinningChance(CalcWinning(w, static_cast<int>(c->mSelFieldsList.size())));
                f->ShowWinningChance(true);
                continue;
            }
            const int n = static_cast<int>(f->GetSubFields().size());
            for (const Ref<AFieldScript>& s : f->GetSubFields())
                if (s) {
                    s->AddWinningChance(CalcWinning(w, n));
                    s->ShowWinningChance(true);
                }
        }
    }
}

// ---- containers ---------------------------------------------------------------------------------

void CoinScript::DeleteCoinsContainer(Node* parent) {
    DoomCoins(parent, true);
}

bool CoinScript::DoesBackupExist(const Node* parent) {
    return parent && parent->ChildCount() > 0;
}

void CoinScript::StoreCoins(Node* parent) {
    // With no chips in play an earlier backup stays as it is.
    if (msCoinsList.empty() || !parent) return;
    DoomCoins(parent, false);
    // The container itself moves, not a copy of it, so the chips keep their state. It is found as
    // the parent of the first chip, which relies on the chips in play sharing one container.
    Node* holder = msCoinsList.front() ? msCoinsList.front()->GetNode().Parent() : nullptr;
    if (holder) holder->SetParent(parent);
    parent->SetActive(false);
    msCoinsList.clear();
    msCurrentCoinScript.Reset();
    msLastValidCoinsList.clear();
}

void CoinScript::RestoreCoins(Node* srcParent, Node* destParent) {
    // The lists have to be emptied before the copy is made, since the copied chips enter
    // msCoinsList by themselves in Awake.
    msCoinsList.clear();
    msCurrentCoinScript.Reset();
    msLastValidCoinsList.clear();
    if (!destParent) return;
    DoomCoins(destParent, false);
    if (!srcParent) return;
    // A copy is taken, so the backup remains and can be restored again.
    if (const Node* coins = srcParent->FindChild(kCoinsName))
        Instantiate(*coins, destParent)->Name(kCoinsName);
}

int64_t CoinScript::GetStoredWager(const Node* parent) {
    const Node* coins = parent ? parent->FindChild(kCoinsName) : nullptr;
    int64_t total = 0;
    for (size_t i = 0; coins && i < coins->ChildCount(); ++i)
        if (const CoinScript* c = coins->Child(i)->GetComponent<CoinScript>()) total += c->mTotalWager;
    return total;
}

CoinScript* CoinScript::SetCoin(int32_t wager, const Node& coinPrefab, Node* parent, FieldType fieldType,
                                bool mouseDownFlag) {
    // A type with no registered field puts the chip at the world origin.
    const AFieldScript* field = AFieldScript::GetFieldByType(fieldType);
    return SetCoin(wager, coinPrefab, parent, field ? field->Position() : glm::vec3(0.0f), mouseDownFlag);
}

CoinScript* CoinScript::SetCoin(int32_t wager, const Node& coinPrefab, Node* parent, const glm::vec3& pos,
                                bool mouseDownFlag) {
    Node* coins = parent ? parent->FindChild(kCoinsName) : nullptr;
    if (!coins) {
        coins = Engine::Current()->ActiveScene().CreateNode(kCoinsName);
        if (parent) coins->SetParent(parent);
        coins->LocalPosition(glm::vec3(0.0f));
    }
    // Awake runs within this call when the container is active, so the new chip is already counted
    // in msCoinsList when its depth is worked out: the first chip lies 2 units from the prefab's
    // depth, the third 6.
    Node* node = Instantiate(coinPrefab, coins);
    CoinScript* coin = node->GetComponent<CoinScript>();
    if (!coin) return nullptr;
    // Each chip lies 2 units nearer the viewer than the one before.
    const float z = node->Position().z - 2.0f * static_cast<float>(msCoinsList.size());
    node->Position({pos.x, pos.y, z});
    coin->mWager = wager;
    coin->SetTotalWager();
    if (coin->Digits) coin->Digits->SetValue(wager, false);
    coin->mMouseDownFlag = mouseDownFlag;
    // The place to which the chip returns after an invalid drop; mConstZpos is the depth it takes
    // again at rest.
    coin->mOriginPosition = node->Position();
    coin->mConstZpos = z;
    if (coin->mBoxCollider) coin->mOriginColliderSize = coin->mBoxCollider->Size();
    // The previous chip's fields go dark at once, without waiting for their delay, so that they
    // don't mix with those of the new chip. A chip set without the pointer leaves no current chip.
    if (CoinScript* current = msCurrentCoinScript.Get()) current->UnlightSelectedFields();
    msCurrentCoinScript = mouseDownFlag ? Ref<CoinScript>(coin) : Ref<CoinScript>();
    msLastValidCoin.Reset();
    return coin;
}

std::vector<CoinScript*> CoinScript::GetWinningCoins(FieldType winFieldType) {
    // The result holds plain pointers, which are good only as long as the chips live.
    std::vector<CoinScript*> winners;
    for (const Ref<CoinScript>& c : msCoinsList)
        if (c && c->IsCoinWinning(winFieldType)) winners.push_back(c.Get());
    return winners;
}

// ---- the chip -------------------------------------------------------------------------------------

int32_t CoinScript::GetWinning() const {
    // n is the number of fields sharing the bet: 4 for a corner, so 10 brings 90; the sub-fields
    // of a single outside bet; 1 for a straight. With no bet it stays 0 and CalcWinning returns 0.
    int n = 0;
    if (mSelFieldsList.size() > 1) {
        n = static_cast<int>(mSelFieldsList.size());
    } else if (!mSelFieldsList.empty() && mSelFieldsList.front()) {
        const auto& subs = mSelFieldsList.front()->mSubFields;
        n = subs.empty() ? 1 : static_cast<int>(subs.size());
    }
    return CalcWinning(mWager, n);
}

bool CoinScript::IsCoinWinning(FieldType winFieldType) const {
    return std::any_of(mSelFieldsList.begin(), mSelFieldsList.end(),
                       [&](const Ref<AFieldScript>& f) { return f && f->IsWinningField(winFieldType); });
}

void CoinScript::ShowWinningCoin(bool showFlag) {
    if (!showFlag) {
        // The animation ends at its next loop test, when the chip has its normal size again.
        mScaleAniRunningFlag = false;
        return;
    }
    if (!mScaleAniRunningFlag) mCoroutineScheduler->StartCoroutine([this] { return ScaleAniCoR(); });
    if (Digits) Digits->SetValue(GetWinning(), false);
    if (CoinSprite && Digits) CoinSprite->FrameNr = GetFrameNrByValue(Digits->Value());
    // Without this flag the resting loop in MouseMoveCoR would write the wager back over the
    // winning.
    mShowWinningFlag = true;
}

void CoinScript::SetTotalWager() {
    // A chip on a series stakes its wager on each piece: 10 on a series of 6 pieces costs 60. The
    // result depends on mWager and mSelFieldsList, so it has to be worked out again after either
    // changes.
    mTotalWager = mWager;
    if (mSelFieldsList.size() == 1 && mSelFieldsList.front()) {
        const FieldType t = mSelFieldsList.front()->GetFieldType();
        if (t >= FieldType::FIELD_SERIES0 && t <= FieldType::FIELD_SERIES3)
            mTotalWager = mWager * static_cast<int32_t>(mSelFieldsList.front()->mSubFields.size());
    }
}

bool CoinScript::IsTotalWagerLimit() {
    // GetTotalWager adds up the stored totals, so this chip's total is brought up to date for its
    // new bet, summed, and then put back: the call is a test and leaves the books alone. A sum
    // equal to the credits or the limit still passes.
    const int32_t kept = mTotalWager;
    SetTotalWager();
    const int64_t t = GetTotalWager();
    mTotalWager = kept;
    return Slotgame::Credits() < t || t > GameScript::GetMaxWager();
}

glm::vec3 CoinScript::GetMousePosition() {
    glm::vec3 p = Input::MousePosition();
    if (const Camera* camera = Camera::Main()) p = camera->ScreenToWorldPoint(p);
    p.z = mMouseMoveZpos;
    return p;
}

void CoinScript::LightSelectedFields() {
    // Unlighting first also cancels a pending delayed call, which would otherwise put out the new
    // lights too early. The lit fields get a list of their own because mSelFieldsList may name
    // other fields by the time they go dark.
    UnlightSelectedFields();
    mLightFieldsList.clear();
    for (const Ref<AFieldScript>& f : mSelFieldsList)
        if (f) {
            f->LightFieldAndSubFields(true);
            mLightFieldsList.push_back(f);
        }
}

void CoinScript::UnlightSelectedFields() {
    CancelInvoke(kUnlight);
    for (const Ref<AFieldScript>& f : mLightFieldsList)
        if (f) f->LightFieldAndSubFields(false);
    mLightFieldsList.clear();
}

CoinScript* CoinScript::IsFieldTaken() const {
    for (const Ref<CoinScript>& c : msCoinsList) {
        if (!c || c.Get() == this || c->mSelFieldsList.size() != mSelFieldsList.size()) continue;
        // With equal sizes and no field listed twice, finding each field in the other list means
        // the same bet, whatever the order: 1, 2 matches 2, 1. Two empty lists would match too;
        // the caller rules that out beforehand.
        const bool same =
            std::all_of(mSelFieldsList.begin(), mSelFieldsList.end(),
                        [&](const Ref<AFieldScript>& f) { return Holds(c->mSelFieldsList, f.Get()); });
        if (same) return c.Get();
    }
    return nullptr;
}

// ---- placement ------------------------------------------------------------------------------------

void CoinScript::KeepPlacement() {
    // A new chip belongs wholly to the last action, so undoing removes it. This must run while
    // mNewInstanceFlag is still set.
    if (mNewInstanceFlag) mLastWager = mWager;
    msLastValidCoin = Ref<CoinScript>(this);
    if (mStoreLastValidCoinFlag) {
        if (msClearLastValidCoinsListFlag) {
            msLastValidCoinsList.clear();
            msClearLastValidCoinsListFlag = false;
        }
        if (!Holds(msLastValidCoinsList, this)) msLastValidCoinsList.emplace_back(this);
        mStoreLastValidCoinFlag = false;
    }
}

void CoinScript::MergeInto(CoinScript& t) {
    t.mWager += mWager;
    t.SetTotalWager();
    // Undoing then takes back just the added part: 10 dropped on 50 gives 60 with a last part of
    // 10.
    if (mNewInstanceFlag) t.mLastWager = mWager;
    msLastValidCoin = Ref<CoinScript>(&t);
    if (mStoreLastValidCoinFlag) {
        if (msClearLastValidCoinsListFlag) {
            msLastValidCoinsList.clear();
            msClearLastValidCoinsListFlag = false;
        }
        if (!Holds(msLastValidCoinsList, &t)) msLastValidCoinsList.emplace_back(&t);
        mStoreLastValidCoinFlag = false;
    } else if (Holds(msLastValidCoinsList, this)) {
        // A chip of the last action moved onto another: that one carries the action's part.
        if (Holds(msLastValidCoinsList, &t)) {
            // Both chips carry a part of the last action, so the parts add up: 10 and 20 become
            // 30, and one undo takes both.
            t.mLastWager += mLastWager;
        } else {
            t.mLastWager = mLastWager;
            msLastValidCoinsList.emplace_back(&t);
        }
    }
    // The target already holds this wager, so this chip must be off the list before the chances
    // are rebuilt, or it would count twice.
    Erase(msCoinsList, this);
    ShowWinningChance(msShowWinningChanceFlag);
}

void CoinScript::Nudge() {
    if (mSelFieldsList.empty() || mSelFieldsList.size() > kMaxNudgedFields) return;
    Rect r = mSelFieldsList.front()->Bound();
    for (const Ref<AFieldScript>& f : mSelFieldsList) {
        const Rect b = f->Bound();
        const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
        const float x1 = std::max(r.XMax(), b.XMax()), y1 = std::max(r.YMax(), b.YMax());
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    // The inset is applied only when both sides exceed twice its size, so the rectangle never
    // turns inside out: 100 x 60 shrinks to 50 x 10.
    if (r.width > kNudgeMinSize && r.height > kNudgeMinSize)
        r = Rect{r.x + kNudgeInset, r.y + kNudgeInset, r.width - 2 * kNudgeInset, r.height - 2 * kNudgeInset};
    glm::vec3 p = GetNode().Position();
    // Within the area a bet of four fields is centred on their crossing and smaller bets stay
    // where they were dropped. Outside it the chip is pulled to the edge, in height only for one
    // or two fields.
    if (r.Contains({p.x, p.y})) {
        if (mSelFieldsList.size() == 4) p = {r.x + r.width / 2, r.y + r.height / 2, p.z};
    } else {
        p.x = std::clamp(p.x, r.x, r.XMax());
        if (mSelFieldsList.size() <= 2) p.y = std::clamp(p.y, r.y, r.YMax());
    }
    GetNode().Position(p);
}

void CoinScript::BoxSize(const glm::vec3& size) {
    if (BoxCollider* box = mBoxCollider.Get()) box->Size(size);
}

// ---- the tasks ------------------------------------------------------------------------------------

Routine CoinScript::GetSelectedFieldsCoR() {
    // The overlap test needs the original box: the enlarged one of a resting chip would touch
    // neighbouring fields. A changed box gets an extra physics step to take effect.
    const bool sized = mBoxCollider && glm::length(mBoxCollider->Size() - mOriginColliderSize) < 0.00001f;
    if (!sized || !mMouseDownFlag) {
        BoxSize(mOriginColliderSize);
        GetNode().Position(GetNode().Position());
        co_yield NextPhysicsStep();
    }
    co_yield NextPhysicsStep();
    // OnTriggerStay only adds, so the list is emptied after the chip has had a step at its new
    // place; fields crossed on the way would otherwise join the bet.
    mCollFieldsList.clear();
    co_yield NextPhysicsStep();  // the overlaps of this step are gathered
    mSelFieldsList = AFieldScript::GetSelectedFields(mCollFieldsList);
}

Routine CoinScript::MoveCoinToTopCoR() {
    glm::vec3 m = GetMousePosition();
    const float dx = mOriginPosition.x - m.x, dy = mOriginPosition.y - m.y;
    // The angle of the chip as seen from the pointer. The chip circles the pointer at kHoldHeight
    // until it stands on top, where the cosine is zero, and ends where the drag goes on holding
    // it.
    float a = dx == 0.0f && dy == 0.0f ? 0.0f : std::atan2(dy, dx);
    if (!mMouseDownFlag) co_return;
    co_yield nullptr;
    for (;;) {
        m = GetMousePosition();
        GetNode().Position(
            {m.x + kHoldHeight * std::cos(a), m.y + kHoldHeight * std::sin(a), mMouseMoveZpos});
        const float step = kSwingSpeed * Time::DeltaTime();
        // On the left the angle falls, on the right it grows, so the chip rises on its own side
        // and never passes below the finger: 3 falls to 1.57, and -3 falls to -4.71, which is the
        // top as well.
        if (std::cos(a) < 0.0f) {
            a -= step;
            if (std::cos(a) >= 0.0f) co_return;
        } else {
            a += step;
            if (std::cos(a) <= 0.0f) co_return;
        }
        if (!mMouseDownFlag) co_return;
        co_yield nullptr;
    }
}

Routine CoinScript::RemoveCoR() {
    // List and amounts are cleared at once, so the chip stops counting while its node lives on,
    // invisible, until its fields go dark.
    Erase(msCoinsList, this);
    mWager = mLastWager = mTotalWager = 0;
    mNewAndActiveFlag = false;
    Invoke(kUnlight, kUnlightDelay, [this] { UnlightSelectedFields(); });
    if (CoinSprite) CoinSprite->Visible(false);
    if (Digits) Digits->ActiveFlag(false);
    while (!mLightFieldsList.empty())
        co_yield nullptr;
    // The deferred form is needed, as OnDestroy drops the scheduler that is running this very
    // routine.
    Destroy(&GetNode());
}

Routine CoinScript::ScaleAniCoR() {
    mScaleAniRunningFlag = true;
    Node& node = GetNode();
    // Both halves of the blink start from this saved place, so the depth shift can't build up.
    const glm::vec3 p = node.LocalPosition();
    while (mScaleAniRunningFlag) {
        node.LocalPosition({p.x, p.y, mScaleZpos});
        node.LocalScale({1.5f, 1.5f, 1.0f});
        co_yield std::make_shared<YIWaitForSeconds>(0.2f);
        node.LocalPosition(p);
        node.LocalScale(glm::vec3(1.0f));
        co_yield std::make_shared<YIWaitForSeconds>(0.2f);
    }
}

Routine CoinScript::MouseMoveCoR() {
    bool showSelFields = true;
    bool moving = false;
    bool mouseWasDown = mMouseDownFlag;
    // The first look-up also serves chips set by the game or copied from a backup, which learn
    // here which fields they lie on.
    BoxSize(mOriginColliderSize);
    co_yield Child([this] { return GetSelectedFieldsCoR(); });

    for (;;) {
        // Handling: dragged while the pointer holds it and bets are open.
        if (!Input::GetMouseButton(0)) mMouseDownFlag = false;
        if (mMouseDownFlag && !GameScript::IsRunning()) {
            if (showSelFields) {
                co_yield Child([this] { return GetSelectedFieldsCoR(); });
                LightSelectedFields();
            }
            const glm::vec3 m = GetMousePosition();
            const glm::vec3 p = GetNode().Position();
            glm::vec3 target;
            if (moving) {
                target = m + glm::vec3(0.0f, kHoldHeight, 0.0f);
            } else if (glm::length(glm::vec2(p.x - m.x, p.y - m.y)) < kTearDistance && !mNewInstanceFlag) {
                // Still held by the pull: the bet remains that of the old place, so no new look-up
                // is made while it stretches.
                target = mOriginPosition + kPull * (m - p);
                showSelFields = false;
            } else {
                showSelFields = true;
                moving = true;
                // A lifted chip swings up to the finger's top; a new one is held there from the
                // start.
                if (!mNewInstanceFlag) co_yield Child([this] { return MoveCoinToTopCoR(); });
                target = m + glm::vec3(0.0f, kHoldHeight, 0.0f);
            }
            GetNode().Position(target);
            co_yield NextPhysicsStep();
            continue;
        }

        // Release.
        mMouseDownFlag = false;
        // A round that starts during a drag also ends up here and makes the drop invalid.
        const bool invalid = mSelFieldsList.empty() || GameScript::IsRunning();
        // A new chip with no bet never stays, whether a finger or the game set it.
        if (invalid && mNewInstanceFlag) {
            co_yield Child([this] { return RemoveCoR(); });
            co_return;
        }
        const bool over = IsTotalWagerLimit();
        if (over) {
            DebugScript::Log("Warnung");
            SoundsScript::Play("einsatzwarnr");
            if (mNewInstanceFlag) {
                co_yield Child([this] { return RemoveCoR(); });
                co_return;
            }
        }
        if (mouseWasDown) SoundsScript::Play("ychip0");
        // A new chip was torn loose the moment it was made; a lying one only beyond the pull.
        const bool tornLoose = moving || mNewInstanceFlag;
        // A restored chip, neither new nor moved, takes this way too and settles at its stored
        // place. After a real move the fields are looked up again, since mSelFieldsList still
        // names those under the drop.
        if (!tornLoose || invalid || over) {
            GetNode().Position(mOriginPosition);
            UnlightSelectedFields();
            if (moving) co_yield Child([this] { return GetSelectedFieldsCoR(); });
        } else if (CoinScript* taken = IsFieldTaken()) {
            // Merging has to come first, because RemoveCoR sets the wager to zero.
            MergeInto(*taken);
            co_yield Child([this] { return RemoveCoR(); });
            co_return;
        } else {
            KeepPlacement();
            Nudge();
        }

        // Rest.
        glm::vec3 at = GetNode().Position();
        GetNode().Position({at.x, at.y, mConstZpos});
        LightSelectedFields();
        Invoke(kUnlight, kUnlightDelay, [this] { UnlightSelectedFields(); });
        // The next look-up or drag sets the box back to its original size.
        BoxSize({mOriginColliderSize.x * kRestingBoxScale, mOriginColliderSize.y * kRestingBoxScale,
                 mOriginColliderSize.z});
        SetTotalWager();
        ShowWinningChance(msShowWinningChanceFlag);
        mNewInstanceFlag = false;
        mOriginPosition = GetNode().Position();
        for (;;) {
            if (mMouseDownFlag) {
                mouseWasDown = true;
                // Otherwise the delayed call of the last rest could put out the lights during the
                // new drag.
                CancelInvoke(kUnlight);
                showSelFields = true;
                moving = false;
                co_yield NextPhysicsStep();
                break;
            }
            // Written again in each frame at rest, so a doubled, merged or partly undone wager
            // shows without further calls.
            const int64_t shown = mShowWinningFlag ? GetWinning() : mWager;
            if (Digits) Digits->Value(shown);
            if (CoinSprite) CoinSprite->FrameNr = GetFrameNrByValue(shown);
            mNewAndActiveFlag = false;
            co_yield nullptr;
        }
    }
}

// ---- the engine's calls ---------------------------------------------------------------------------

CoinScript::CoinScript() : mCoroutineScheduler(CoroutineScheduler::Create()) {}

const MessageMap& CoinScript::Messages() const {
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnMouseDown", &CoinScript::OnMouseDown)
                                      .On("OnMouseUp", &CoinScript::OnMouseUp);
    return map;
}

void CoinScript::OnMouseDown() {
    if (GameScript::IsRunning()) return;
    mMouseDownFlag = true;
    if (CoinScript* current = msCurrentCoinScript.Get()) current->UnlightSelectedFields();
    msCurrentCoinScript = Ref<CoinScript>(this);
}

void CoinScript::OnMouseUp() {
    mMouseDownFlag = false;
}

void CoinScript::Awake() {
    mRigidbody = Ref<Rigidbody>(GetNode().GetComponent<Rigidbody>());
    mBoxCollider = Ref<BoxCollider>(GetNode().GetComponent<BoxCollider>());
    if (mBoxCollider) mBoxCollider->Enabled(true);
    mNewAndActiveFlag = true;
    // Fixed at the chip's birth: a later change of the static flag does not reach chips already
    // made.
    mStoreLastValidCoinFlag = msStoreLastValidCoinsFlag;
    msCoinsList.emplace_back(this);
    SetTotalWager();
}

void CoinScript::Start() {
    // Started once, before the chip's first frame: whoever made it has set it up by then.
    mCoroutineScheduler->StartCoroutine([this] { return MouseMoveCoR(); });
}

void CoinScript::Update() {
    mCoroutineScheduler->Update(CoroutineScheduler::UpdateType::NORMAL);
}

void CoinScript::FixedUpdate() {
    mCoroutineScheduler->Update(CoroutineScheduler::UpdateType::FIXED);
}

void CoinScript::OnTriggerStay(Collider& other) {
    AFieldScript* field = other.GetNode().GetComponent<AFieldScript>();
    // The collider may sit on a child of the field's object, so the parent is asked as well.
    if (!field && other.GetNode().Parent()) field = other.GetNode().Parent()->GetComponent<AFieldScript>();
    if (field && !Holds(mCollFieldsList, field)) mCollFieldsList.emplace_back(field);
}

void CoinScript::OnDestroy() {
    // The lights go first, as this chip alone knows which fields it lit. The scheduler goes last,
    // with the routines that refer to this chip.
    UnlightSelectedFields();
    Erase(msCoinsList, this);
    Erase(msLastValidCoinsList, this);
    if (msLastValidCoin.Get() == this) msLastValidCoin.Reset();
    if (msCurrentCoinScript.Get() == this) msCurrentCoinScript.Reset();
    mCoroutineScheduler.reset();
}
