#pragma once
// The current one of a kind of object: the clock that Time reads, the engine that the static
// helpers reach, the input service that Input reads. It is the most recently activated one that
// is still alive; destroying any of them, in any order, takes it out of the stack wherever it is,
// so the current one never dangles.
//
// Each such object holds a Link to itself; the kind keeps one ActiveStack as a global of its .cpp:
//
//   constinit ActiveStack<Clock> gClocks;
//   void Clock::Activate() { gClocks.Push(mLink); }
//   Clock& Clock::Active() { Clock* c = gClocks.Top(); ... }
//
// The stack runs through the links themselves: it allocates nothing, and as a plain pointer it
// needs no construction or destruction, so objects that are globals of other files may come and
// go before or after it.
template <class T>
class ActiveStack {
public:
    // An object's place on the stack. It leaves the stack when it is destroyed.
    class Link {
    public:
        explicit Link(T& owner) : mOwner(&owner) {}
        ~Link() {
            if (mStack) mStack->Remove(*this);
        }
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;

    private:
        friend class ActiveStack;
        T* mOwner;
        ActiveStack* mStack = nullptr;  // the stack it is on, or none
        Link* mBelow = nullptr;         // activated before it and still there
        Link* mAbove = nullptr;         // activated after it
    };

    constexpr ActiveStack() = default;
    ActiveStack(const ActiveStack&) = delete;
    ActiveStack& operator=(const ActiveStack&) = delete;

    // Makes the link's owner the current one; a link already on the stack moves to the top.
    void Push(Link& link) {
        if (mTop == &link) return;
        if (link.mStack) link.mStack->Remove(link);
        link.mStack = this;
        link.mBelow = mTop;
        if (mTop) mTop->mAbove = &link;
        mTop = &link;
    }

    // Takes the link out wherever it is; the one activated before it may become current.
    void Remove(Link& link) {
        if (link.mStack != this) return;
        if (link.mAbove)
            link.mAbove->mBelow = link.mBelow;
        else
            mTop = link.mBelow;
        if (link.mBelow) link.mBelow->mAbove = link.mAbove;
        link.mStack = nullptr;
        link.mBelow = link.mAbove = nullptr;
    }

    // The current one, or nullptr when none is on the stack.
    T* Top() const { return mTop ? mTop->mOwner : nullptr; }

private:
    Link* mTop = nullptr;
};
