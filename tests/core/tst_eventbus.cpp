/*
 * Checks the event bus: firing queues an event, and subscribers of its type are called later from
 * the event loop. The bus is one instance shared by the tests, so subscriptions must end with
 * their test, through an owner's destruction or cancel().
 */
#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/SmsCaptchaEvent.h"

#include <QtTest>

using namespace tamrix;

class TestEventBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversAfterTheFiringCodeReturns()
    {
        QObject owner;
        QStringList seen;
        // The returned subscription is dropped and the callback still runs, so its life is tied to
        // the owner and not to the handle.
        EventBus::instance().on<HomeTabChangeEvent>(
            &owner, [&](const HomeTabChangeEvent &e) { seen << *e.params.find(QStringLiteral("cat")); });
        HomeTabChangeEvent event;
        event.params.insert(QStringLiteral("cat"), QStringLiteral("5"));
        EventBus::instance().fire(event);
        QVERIFY(seen.isEmpty()); // never inside fire()
        QTRY_COMPARE(seen, QStringList{QStringLiteral("5")});
    }

    void onlyMatchingTypesAreCalled()
    {
        QObject owner;
        int tabEvents = 0;
        int captchaEvents = 0;
        EventBus::instance().on<HomeTabChangeEvent>(&owner, [&](const HomeTabChangeEvent &) { ++tabEvents; });
        EventBus::instance().on<SmsCaptchaEvent>(&owner, [&](const SmsCaptchaEvent &) { ++captchaEvents; });
        EventBus::instance().fire(SmsCaptchaEvent{});
        EventBus::instance().fire(SmsCaptchaEvent{});
        QTRY_COMPARE(captchaEvents, 2);
        // Meaningful only after the wait above: by then both captcha events have been delivered.
        QCOMPARE(tabEvents, 0);
    }

    void cancelledOrDeadSubscribersHearNothing()
    {
        int heard = 0;
        auto owner = std::make_unique<QObject>();
        // Without an owner only cancel() ends it, and it must be called before "heard" goes out of
        // scope.
        EventBus::Subscription byHand =
            EventBus::instance().on<SmsCaptchaEvent>(nullptr, [&](const SmsCaptchaEvent &) { ++heard; });
        EventBus::instance().on<SmsCaptchaEvent>(owner.get(), [&](const SmsCaptchaEvent &) { ++heard; });
        // Exactly 2 also requires that earlier tests left no captcha subscriber behind.
        QCOMPARE(EventBus::instance().subscriberCount<SmsCaptchaEvent>(), 2);

        // Fired while both live, but both are gone before delivery: a closed screen must not be reached.
        EventBus::instance().fire(SmsCaptchaEvent{});
        byHand.cancel();
        owner.reset();
        QVERIFY(!byHand.isActive());
        QCOMPARE(EventBus::instance().subscriberCount<SmsCaptchaEvent>(), 0);
        // Gives the queued event time to arrive; without running the event loop the count would be
        // 0 anyway.
        QTest::qWait(20);
        QCOMPARE(heard, 0);
    }

    void aCallbackMayCancelAnotherDuringDelivery()
    {
        QObject owner;
        int first = 0;
        int second = 0;
        // Declared before the first callback, which captures it by reference and is registered
        // ahead of it, so the cancel comes before the second one's turn.
        EventBus::Subscription later;
        EventBus::instance().on<SmsCaptchaEvent>(&owner, [&](const SmsCaptchaEvent &) {
            ++first;
            later.cancel();
        });
        later = EventBus::instance().on<SmsCaptchaEvent>(&owner, [&](const SmsCaptchaEvent &) { ++second; });
        EventBus::instance().fire(SmsCaptchaEvent{});
        QTRY_COMPARE(first, 1);
        QTest::qWait(10);
        QCOMPARE(second, 0);
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_eventbus.moc"
