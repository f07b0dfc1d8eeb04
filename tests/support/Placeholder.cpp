// The headless world fixture lives beside this file (WorldFixture.h).
