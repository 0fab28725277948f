#pragma once
// A started database for the alarm-linkage tests: the default data and two
// recorders, "H1" with four channels and "H2" with two (AlarmTestSupport.h).

#include "service/tests/DbTestHome.h"

class AlarmDbHome : public DbTestHome {
protected:
    void SetUp() override;
};
