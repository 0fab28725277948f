/*
 * Readies the database before the two recorders go in; a failed assertion ends the set-up there.
 */
#include "service/tests/AlarmDbHome.h"

#include "service/tests/AlarmTestSupport.h"

void AlarmDbHome::SetUp() {
    DbTestHome::SetUp();
    Service::CInitDatabase init(pool_, "809317");
    ASSERT_TRUE(StartDatabase(init));
    ASSERT_TRUE(AlarmTest::AddRecorder(pool_, "H1", 4));
    ASSERT_TRUE(AlarmTest::AddRecorder(pool_, "H2", 2));
}
