// Host objects: the counted allocator and its failure hook, counted
// references and smart pointers with the process-wide pool, option tables.
#include "host/object.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>
#include <vector>

#include "host/class_factory.h"
#include "host/options.h"
#include "host/smart_pointer.h"
#include "test_text.h"

namespace {

// Counts its own destructions so that tests see when the last release deletes it.
class Probe : public HT_Counted {
 public:
  // The counter is borrowed, not owned, so it must outlive the probe. The tests declare the int
  // before the handles, because locals are destroyed in reverse order.
  explicit Probe(int* deleted) : m_deleted(deleted) {}
  ~Probe() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class Object_Test : public Host_Leak_Check {};

TEST_F(Object_Test, AllocatorCountsLiveBlocks) {
  // Counts are compared with a starting value, so blocks that are already alive do not disturb the
  // result.
  const long before = HD_Live_Allocations();
  void* a = HD_AllocateMemory(16);
  // A request for zero bytes still gives a real block: it is non-null, counts as live and has to
  // be released like the other.
  void* b = HD_AllocateMemory(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HD_Live_Allocations(), before + 2);
  HD_ReleaseMemory(a);
  HD_ReleaseMemory(b);
  // Releasing null must leave the count alone. If it were counted, the total would end at before -
  // 1.
  HD_ReleaseMemory(nullptr);
  EXPECT_EQ(HD_Live_Allocations(), before);
}

TEST_F(Object_Test, FailureHookFailsExactlyTheChosenAllocation) {
  // The number is how many allocations still succeed before one fails. With 2, calls 0 and 1
  // succeed, call 2 gives null, and the hook is then spent, so call 3 succeeds.
  HD_Fail_Allocation_After(2);
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(HD_AllocateMemory(8));
  EXPECT_NE(blocks[0], nullptr);
  EXPECT_NE(blocks[1], nullptr);
  EXPECT_EQ(blocks[2], nullptr) << "the allocation after two successful ones fails";
  EXPECT_NE(blocks[3], nullptr) << "later allocations succeed again";
  for (void* block : blocks) HD_ReleaseMemory(block);

  HD_Fail_Allocation_After(0);
  // Zero has just armed a failure for the very next allocation. The negative value replaces it
  // before any allocation uses it up, so the block below shows that it was cancelled.
  HD_Fail_Allocation_After(-1);
  void* block = HD_AllocateMemory(8);
  EXPECT_NE(block, nullptr) << "a negative count switches failures off";
  HD_ReleaseMemory(block);
}

TEST_F(Object_Test, ObjectAllocationFailureThrowsOrGivesNull) {
  int deleted = 0;
  HD_Fail_Allocation_After(0);
  EXPECT_THROW((void)new Probe(&deleted), std::bad_alloc);
  // The hook fails one allocation only, so it has to be armed again for the second form of new.
  HD_Fail_Allocation_After(0);
  EXPECT_EQ(new (std::nothrow) Probe(&deleted), nullptr);
  // When the memory is refused the constructor never runs, so no destructor runs either and the
  // counter stays at 0.
  EXPECT_EQ(deleted, 0);
}

TEST_F(Object_Test, FailedAllocationMakesFactoryCreatorsGiveNull) {
  HT_Std_Plotter_Class_Factory factory;
  HD_Fail_Allocation_After(0);
  EXPECT_EQ(factory.HD_Create_Long_Custom_Data(), nullptr);
  // The media configuration allocates its settings in its constructor: that
  // failure is a null result too, not an exception.
  HD_Fail_Allocation_After(1);
  // With 1, the object's own memory is granted and the second request, made inside the
  // constructor, fails. The new expression then gives the object's memory back before the creator
  // returns null.
  EXPECT_EQ(factory.HD_Create_Media_Configuration(), nullptr);
  // A plotter configuration one of whose parts is not created is not created.
  HD_Fail_Allocation_After(3);
  // Three allocations succeed and the fourth fails, so the creator has to give up when part of the
  // work is already done.
  EXPECT_EQ(factory.HD_Create_Plotter_Configuration(u"", u"", u""), nullptr);
  HD_Fail_Allocation_After(0);
  EXPECT_EQ(factory.HD_Create_Plotter_Definition({}), nullptr);
}

TEST_F(Object_Test, LastReleaseDeletesTheObject) {
  int deleted = 0;
  // This raw pointer is good only while some handle holds the probe. After the inner block it
  // dangles, which is why the last check reads the counter and not the probe.
  auto* probe = new Probe(&deleted);
  {
    HT_Smart_Pointer<Probe> first(probe);
    // Copying adds a reference. Two handles give a count of 2, so a new object starts at 0 and its
    // first handle brings it to 1.
    HT_Smart_Pointer<Probe> second = first;
    EXPECT_EQ(probe->ref_count(), 2);
    // Moving hands the reference over instead of adding one: the source becomes null and the count
    // stays at 2. The reset of first then leaves 1, held by moved alone.
    HT_Smart_Pointer<Probe> moved = std::move(second);
    EXPECT_TRUE(second.is_null());
    EXPECT_EQ(probe->ref_count(), 2);
    first.reset();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(probe->ref_count(), 1);
  }
  EXPECT_EQ(deleted, 1);
}

TEST_F(Object_Test, PoolCountsLiveHandlesAcrossResetAndAssignment) {
  const long start = SPMP()->live_handles();
  EXPECT_EQ(SPMP(), SPMP()) << "one pool per process";
  int deleted = 0;
  {
    HT_Smart_Pointer<Probe> a(new Probe(&deleted));
    HT_Smart_Pointer<Probe> b(new Probe(&deleted));
    HT_Smart_Pointer<Probe> empty;
    EXPECT_EQ(SPMP()->live_handles(), start + 2) << "an empty handle is not counted";
    // Both handles are non-null before and after the assignment, so the pool's count stays at
    // start + 2 even though one object goes away.
    a = b;  // the first probe loses its last reference
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(SPMP()->live_handles(), start + 2);
    a.reset(a.get());  // resetting to the held object keeps it alive
    EXPECT_EQ(deleted, 1);
    // The pool counts handles, not objects: a, b and base all hold the second probe, yet they add
    // 3. This handle knows only the base type, so deleting through it relies on the virtual
    // destructor.
    HT_Smart_Pointer<HT_Counted> base(b);
    EXPECT_EQ(SPMP()->live_handles(), start + 3);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(SPMP()->live_handles(), start);
}

TEST_F(Object_Test, OptionTableHandlesStayValid) {
  HT_Option_Table table;
  HT_Option* freeze = table.add(HT_Option(u"FreezeAnchor", 0, false));
  HT_Option* draw_rect = table.add(HT_Option(u"DrawRectIfNoRasterSupport", 0, true));
  // A hundred further additions make the table grow well past its first size. The two pointers
  // taken above must survive that, so storage that moves its elements when growing would break
  // this test.
  for (int i = 0; i < 100; ++i) table.add(HT_Option(u"filler", 1, false));
  // 2 + 100 = 102: options of the same name are each stored, and none replaces an earlier one.
  EXPECT_EQ(table.size(), 102u);
  EXPECT_EQ(table.find(u"FreezeAnchor"), freeze);
  EXPECT_EQ(table.find(u"DrawRectIfNoRasterSupport"), draw_rect);
  EXPECT_EQ(table.find(u"NoSuchOption"), nullptr);
  EXPECT_FALSE(freeze->value());
  EXPECT_TRUE(draw_rect->value());
  freeze->set_value(true);
  EXPECT_TRUE(table.find(u"FreezeAnchor")->value()) << "the handle is the stored option";
  EXPECT_EQ(utf8(freeze->name().str()), "FreezeAnchor");
}

TEST_F(Object_Test, OptionTableStoresACopy) {
  HT_Option_Table table;
  HT_Option original(u"FreezeAnchor", 0, false);
  HT_Option* stored = table.add(original);
  // Changing the original after the add shows whether the table kept its own copy. The stored
  // option must still read false.
  original.set_value(true);
  EXPECT_NE(stored, &original);
  EXPECT_FALSE(stored->value());
}

}  // namespace
