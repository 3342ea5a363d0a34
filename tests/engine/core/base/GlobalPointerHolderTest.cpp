#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"

namespace {

// Each record notes its destruction in a shared log, so tests can see what was deleted and when.
std::vector<std::string>& DeathLog() {
    static std::vector<std::string> log;
    return log;
}

struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    virtual ~Named() { DeathLog().push_back(name); }
    std::string name;
};

// Singletons that announce their deletion on standard error (seen by the parent of a child process).
template <int N>
struct Loud : Halvorn::GlobalPointerHolder<Loud<N>> {
    virtual ~Loud() { std::fprintf(stderr, "deleted %d\n", N); }
};

struct Counted : Halvorn::GlobalPointerHolder<Counted> {
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};

TEST(GlobalPointerHolder, EmptyUntilSetAndReplacingDeletesTheOld) {
    static int deaths = 0;  // outlives the test: the exit handler deletes the last holder
    // Empty in a fresh process; a repeated run finds what the run before it left held.
    static Counted* left = nullptr;
    EXPECT_EQ(Counted::Instance(), left);
    const int before = deaths;
    auto* first = new Counted(&deaths);
    EXPECT_EQ(Counted::Instance(first), first);
    EXPECT_EQ(deaths, before + (left ? 1 : 0));
    EXPECT_EQ(Counted::Instance(), first);
    EXPECT_EQ(Counted::Instance(first), first);  // the held object again: nothing deleted
    EXPECT_EQ(deaths, before + (left ? 1 : 0));
    auto* second = new Counted(&deaths);
    EXPECT_EQ(Counted::Instance(second), second);
    EXPECT_EQ(deaths, before + (left ? 2 : 1));
    EXPECT_EQ(Counted::Instance(), second);
    left = second;
}

TEST(GlobalPointerHolderDeathTest, SingletonsDieAtExitInReverseOrderOfFirstUse) {
    EXPECT_EXIT(
        {
            Loud<1>::Instance();  // first use registers the exit handler, even with nothing held
            Loud<2>::Instance(new Loud<2>);
            Loud<3>::Instance(new Loud<3>);
            Loud<1>::Instance(new Loud<1>);
            Loud<3>::Instance(Loud<3>::Instance());  // the held object again: no second handler
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^deleted 3\ndeleted 2\ndeleted 1\n$");
}

TEST(ObjectManager, RemoveMovesTheLastEntryIntoTheGap) {
    DeathLog().clear();
    {
        Halvorn::ObjectManager<Named> list;
        auto* a = new Named("a");
        auto* b = new Named("b");
        auto* c = new Named("c");
        list.Add(a);
        list.Add(b);
        list.Add(c);
        Named outsider("x");
        EXPECT_FALSE(list.Remove(&outsider));
        EXPECT_FALSE(list.Remove(nullptr));
        ASSERT_EQ(list.Count(), 3u);
        EXPECT_TRUE(list.Remove(a));
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list[0], c);
        EXPECT_EQ(list[1], b);
        EXPECT_TRUE(DeathLog().empty());  // removing deletes nothing
        delete a;                         // removed objects belong to the caller again
        EXPECT_TRUE(list.Remove(b));      // the last one: nothing moves
        EXPECT_EQ(list[0], c);
        delete b;
    }
    // The manager's destructor deleted what was left.
    EXPECT_EQ(DeathLog(), (std::vector<std::string>{"a", "b", "x", "c"}));
}

TEST(ObjectManager, DeleteAllSkipsNullsAndEmpties) {
    DeathLog().clear();
    Halvorn::ObjectManager<Named> list;
    list.Add(new Named("a"));
    list.Add(nullptr);
    list.Add(new Named("b"));
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(DeathLog(), (std::vector<std::string>{"a", "b"}));
}

TEST(ContainerHelpers, DeleteOwnedContents) {
    struct Plain {
        int v;
    };
    std::vector<Plain*> records{new Plain{1}, new Plain{2}};
    Halvorn::DeleteAllPointers(records);
    EXPECT_TRUE(records.empty());

    DeathLog().clear();
    std::map<std::string, Named*> map{{"k1", new Named("v1")}, {"k2", nullptr}, {"k3", new Named("v3")}};
    Halvorn::DeleteMapValues(map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(DeathLog(), (std::vector<std::string>{"v1", "v3"}));
}

TEST(Errors, DerivedErrorsAreCaughtAsErrorWithTheThrowersText) {
    const auto caught = [](auto thrower) -> std::wstring {
        try {
            thrower();
        } catch (const Halvorn::Error& e) {
            return e.GetText();
        }
        return L"not caught";
    };
    EXPECT_EQ(caught([] { throw Halvorn::FileError(L"Incorrect 'x' file format"); }), L"Incorrect 'x' file format");
    EXPECT_EQ(caught([] { throw Halvorn::FatalError(L"boom"); }), L"boom");
    EXPECT_EQ(caught([] { throw Halvorn::Error(); }), L"Unknown error");
}

}  // namespace
