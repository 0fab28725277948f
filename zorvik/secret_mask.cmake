# Passwords hidden in traced and logged message bodies.
marlune_add_test(zorvik_secret_mask_tests
    SOURCES tests/SecretMaskTest.cpp
    LIBS zorvik)
