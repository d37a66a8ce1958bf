# Quests, mails and the roulette, the gift box, attendance, rankings and race results.
target_sources(server_tests PRIVATE AttendanceTest.cpp GiftBoxTest.cpp MailTest.cpp QuestTest.cpp RaceResultTest.cpp
    RankingTest.cpp)
# Race results from the race server's own thread beside requests.
target_sources(server_concurrency_tests PRIVATE RaceResultThreadTest.cpp)
