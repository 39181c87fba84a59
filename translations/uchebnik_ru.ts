<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AdminTool</name>
    <message>
        <source>warning: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be a whole number, not &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created an empty course store: %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created the demo course in %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new password of student %1 is stored (as a hash).
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--codepage must be a code page number such as 1251 or 866.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported %1 into %2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>  %1 %2  from %3 (code page %4)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords: %1; %2.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n hashed on the way in (Argon2id), none stored in clear</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n students have no password</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Lesson files were not copied: they stay in %1, and the textbook looks for them beside the store.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n students
</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The student&apos;s name is missing: give --fio &quot;Surname Name&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student&apos;s group is missing: give --group KOD (a kod_gruppa).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added student %1 (%2) to group %3; the password is stored as a hash.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows
</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows written to %1
</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>create an empty course store in DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates DIR/uchebnik.sqlite with the eleven course tables and no rows. DIR is made
when it does not exist. A folder that already holds a store is refused.

  --kinds   also fill the lesson kinds of the demo course (1 Лекция,
            3 Справочный материал, 5 Видеоурок, 6 Аудиоурок, 8 Тест)

Example: uchebnik-admin init /srv/course --kinds
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create the demo course in DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates the demo course in DIR: a store with specialities, groups, students,
disciplines, topics and lessons, and the lesson files. A folder that already
holds a store is refused.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import a legacy course folder (Paradox tables)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reads the eleven Paradox tables of the course folder SRC (.db files with their
.mb memo files, names in any case) and writes a new store DIR/uchebnik.sqlite.
DIR may be SRC itself; the legacy files are only read. Passwords are hashed on
the way in. The store appears whole or not at all: a missing, damaged or
encrypted table stops the import with the file&apos;s name, and no store is left.
Lesson files are not copied.

  --codepage N   read the text of every table in code page N (e.g. 1251, 866)
                 instead of the one its header names
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list the students</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the students of the store in DIR, tab-separated: code, name, group code,
group name and whether a password is set (passwords are never shown).
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a student; password from standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a student with the next free code to the group KOD (a kod_gruppa). The
password is read from standard input (asked twice, without echo, on a
terminal) and stored as a hash. A warning says when another student has the
same password: the sign-in finds the first of them only.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set a student&apos;s password from standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stores the hash of a new password for the student KOD_STUDENT. The password is
read from standard input: one line, taken as it is (blanks count); on a
terminal it is asked twice without echo.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write the journal as CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes the journal as CSV (UTF-8, RFC 4180) with the columns student,
discipline, topic, kind, date (ISO 8601) and grade, one row per journal row
that the journal window lists, to standard output or FILE.

  --student KOD  only this student&apos;s rows
  --output FILE  write FILE instead of standard output
  --no-bom       leave out the byte order mark that tells spreadsheets the
                 text is UTF-8
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1 COMMAND [ARGUMENTS]

Administration of the electronic textbook&apos;s course store (DIR/uchebnik.sqlite).

Commands:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this text, or a command&apos;s help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
&quot;%1 COMMAND --help&quot; describes a command.
Exit codes: 0 done, 1 failed, 2 wrong use of the command line.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1 %2

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is given twice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; knows no option %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes no further argument &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An empty argument was given; name a folder or a code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; needs %3.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> or </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: unknown command &quot;%2&quot;.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 %3
&quot;%1 %4 --help&quot; tells more.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CourseBuild</name>
    <message>
        <source>%1 must be a whole number, not &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %1 is empty; give it as it is to be shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;; check your rights there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no topic %1 of an existing discipline; &quot;uchebnik-admin course show&quot; lists the topics, &quot;topic add&quot; makes one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no lesson kind %1; &quot;uchebnik-admin kind list&quot; shows the kinds, &quot;kind add&quot; makes one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no speciality %1; &quot;uchebnik-admin course show&quot; lists them, &quot;speciality add&quot; makes one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is refused: %2. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lesson %1 (%2 › %3 › %4) %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>speciality&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added speciality %1 &quot;%2&quot;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>group&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The group&apos;s speciality is missing: give --spec KOD (a kod_spec).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added group %1 &quot;%2&quot; of speciality %3.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>discipline&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name the specialities that learn the discipline: --spec KOD, once for each.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added discipline %1 &quot;%2&quot; for specialities %3.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>topic&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The topic&apos;s discipline is missing: give --discipline KOD (a kod_disz).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no discipline %1; &quot;uchebnik-admin course show&quot; lists them, &quot;discipline add&quot; makes one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added topic %1 &quot;%2&quot; to discipline %3 &quot;%4&quot;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lessons open in the reference window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lessons play as video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lessons play as sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lessons run as a test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lessons open as pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 kinds
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind %1 exists already; &quot;uchebnik-admin kind list&quot; shows the kinds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kind&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added kind %1 &quot;%2&quot;: its %3.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; exists already with other content; rename the file, or add the one in the course folder. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lesson&apos;s topic is missing: give --topic KOD (a kod_tema).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lesson&apos;s kind is missing: give --kind WID (&quot;kind list&quot; shows them).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A test is a folder of question pages: add it with &quot;test add&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; names files outside its folder (%2); copy the whole course folder into %3 and add the page from there. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Copied %n file(s) into %1.
</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Added %1.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The test&apos;s topic is missing: give --topic KOD (a kod_tema).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder of question pages. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no question page 1.htm. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; exists already; rename the test folder. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added %1 with %2 questions.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no lesson %1; &quot;uchebnik-admin course show&quot; lists the lessons.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several lessons have nn %1; this tool removes one lesson at a time. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 journal rows name lesson %2; it is kept. &quot;--force&quot; removes it anyway, and those rows no longer show in the journal window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it lies outside the content root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other lessons name it too (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write in &quot;%1&quot;: %2. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot remove &quot;%1&quot;; check your rights there. Nothing was changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed lesson %1 (%2).
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 journal rows name it and no longer show in the journal window.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted %1.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lesson is removed, but &quot;%1&quot; (once %2) could not be deleted; delete it by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 stays: %2.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no kind)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(kind %1?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1 questions)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(discipline %1?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offered to no speciality:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added kind %1 &quot;%2&quot;: its %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show the course: speciality &gt; discipline &gt; topic &gt; lessons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the course tree of DIR: each speciality with its disciplines, their topics
and the topics&apos; lessons (nn, kind, path), codes first. Disciplines offered to no
speciality follow at the end.

Example: uchebnik-admin course show /srv/course
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a speciality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a speciality with the next free code (kod_spec) and prints the code.

Example: uchebnik-admin speciality add /srv/course &quot;Программное обеспечение&quot;
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a group of a speciality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a group with the next free code (kod_gruppa) to the speciality KOD.

Example: uchebnik-admin group add /srv/course ПО-21 --spec 1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a discipline for specialities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a discipline with the next free code (kod_disz), offered to every speciality
given with --spec (at least one).

Example: uchebnik-admin discipline add /srv/course Информатика --spec 1 --spec 2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a topic to a discipline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a topic with the next free code (kod_tema) to the discipline KOD.

Example: uchebnik-admin topic add /srv/course --discipline 1 &quot;Устройство компьютера&quot;
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list the lesson kinds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the lesson kinds (table wid), tab-separated: code, name and how the textbook
opens its lessons (3 reference window, 5 video, 6 sound, 8 test, others a page).

Example: uchebnik-admin kind list /srv/course
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a lesson kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds the lesson kind WID. The code decides how its lessons open: 3 in the
reference window, 5 as video, 6 as sound, 8 as a test, any other as a page.

Example: uchebnik-admin kind add /srv/course 2 Иллюстрация
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a page, picture, reference, audio or video lesson</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a lesson of kind WID to the topic KOD with the next free number (nn, and
n_uroka the same). FILE is checked as &quot;check&quot; does (a page&apos;s charset and the
files it names, a medium&apos;s decoding) and refused with the reason when it fails.
A FILE outside DIR is copied into DIR under a folder named by the discipline&apos;s
code, a page together with the pictures, style sheets, frames and pages it names
in its folder; a FILE inside DIR stays where it is. Tests: &quot;test add&quot;.

Example: uchebnik-admin lesson add /srv/course --topic 1 --kind 1 ~/lekcii/ustrojstvo.htm
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add a test from a folder of question pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a test lesson (kind 8) to the topic KOD. FOLDER holds the question pages 1.htm,
2.htm, ... and the answer key otwet.txt (line N: the capital letters A-E of
question N&apos;s right answers). It is checked as &quot;check&quot; does and refused with the
reason when it fails; kol_wo is set to the number of pages. A FOLDER outside DIR
is copied into DIR under a folder named by the discipline&apos;s code.

Example: uchebnik-admin test add /srv/course --topic 1 ~/testy/ustrojstvo
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>remove a lesson</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes the lesson NN. A lesson that journal rows name is kept unless --force is
given; then the tool says how many journal rows no longer show. The lesson&apos;s
file (or test folder) stays unless --delete-file is given and no other lesson
names it.

  --force        remove the lesson although journal rows name it
  --delete-file  delete its file or test folder too, when no other lesson names it

Example: uchebnik-admin lesson remove /srv/course 14 --delete-file
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CourseCheck</name>
    <message>
        <source>the page cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page declares no charset and is not UTF-8, and its encoding cannot be told; the textbook shows it as windows-1251</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page declares no charset and its text is %1, not UTF-8 or windows-1251: the textbook shows it as garbage; convert it or declare &lt;meta charset=&quot;%1&quot;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; names no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; matches &quot;%3&quot; only when letter case is ignored; the page view does not find it on a case-sensitive file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the player cannot play it: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a video lesson without a picture: the file holds sound only, and the video window stays empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kol_wo is empty: the test window cannot start the test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kol_wo is %1: a test needs at least one question page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question page %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question pages missing: %1 (kol_wo is %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question pages found only when letter case is ignored: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question pages beyond kol_wo %1 are never asked: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer key &quot;%1&quot; is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer key is found only as &quot;%1&quot; when letter case is ignored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer key &quot;%1&quot; cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no right answer for questions %1: the key line is missing, empty or holds no capital A-E (the key has %2 lines)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the answer key has %1 lines beyond kol_wo %2, which no question reads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>key lines longer than %1 characters may wrap in the test window&apos;s key memo and shift the answers after them: lines %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a test names a folder of question pages, and this is a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it names a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lesson has no topic (kod_tema is empty): no lesson list shows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its topic %1 is not in table tema: no lesson list shows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lesson has no discipline (kod_disz is empty): the journal never shows its rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its discipline %1 is not in table disciplina: the journal never shows its rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lesson has no kind (wid is empty): no lesson list shows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its kind %1 is not in table wid: no lesson list shows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>n_uroka is %1, not its nn %2: its visits are written with nn and the journal window looks them up by n_uroka, so they never show under this lesson</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the test names no folder (Path_f is empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lesson names no file: picking it opens nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the path leads out of the content root to &quot;%1&quot;: the course breaks when its folder is copied or shared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the test folder does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file under the content root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>found only as &quot;%1&quot; when letter case is ignored: the course breaks when it is copied to a case-sensitive share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>topic %1 &quot;%2&quot;: its discipline %3 is not in table disciplina, so no list shows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>discipline %1 &quot;%2&quot; is offered to no speciality: no student sees it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>group %1 &quot;%2&quot;: its speciality %3 is not in table spec, so its students cannot sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>student %1 &quot;%2&quot;: the group %3 is not in table gruppa, so the student cannot sign in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>student %1 &quot;%2&quot; has no password and cannot sign in; set one with &quot;uchebnik-admin passwd&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>students %1 share one password: the sign-in finds only one of them; give the others their own with &quot;uchebnik-admin passwd&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 journal rows name no lesson (nn_uroka is empty); the journal window hides them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 journal rows name lesson %2, and no lesson has n_uroka %2; the journal window hides them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 journal rows belong to student %2, who is not in table fio_student; the journal window hides them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>discipline %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>topic %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kind %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lesson %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking lessons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder; give the course folder (the content root).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 errors, %2 warnings.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check a course before class: files, pages, media, tests, rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Walks the whole course in DIR the way the textbook&apos;s windows read it and reports
every problem on one line: severity, the lesson&apos;s nn, discipline &gt; topic &gt; kind,
the path and what is wrong. Lesson files are looked up as the textbook does
(&quot;\&quot; separators, letter case ignored when the exact name is missing); pages
are read for their charset and the files they name; audio and video are decoded
with GStreamer (in parallel, remembered by path, size and time in the cache
file %1); tests are checked against kol_wo and the
answer key; the rows for lessons, topics, students and the journal that the
windows would miss.

Exit code 0 when there is no error (warnings allowed), 1 when there is one.

  --json       one JSON object per line with the keys severity, code (stable),
               nn, path and message
  --no-cache   decode every medium again and leave the cache alone

Example: uchebnik-admin check /srv/course
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>style sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>embedded file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>media file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>linked file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DemoCourseWriter</name>
    <message>
        <source>Cannot prepare &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the demo course (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read built-in file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder given for the demo course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already holds a course store (%2); choose an empty folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The demo course files are missing from this build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The demo test folder is missing from this build</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the demo course: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LegacyImport</name>
    <message>
        <source>The folder &quot;%1&quot; holds table %2 more than once (%3); keep one of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is not a complete course folder: table %2 is missing. Copy the whole course folder, with every .db and .mb file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is not a complete course folder: tables %2 are missing. Copy the whole course folder, with every .db and .mb file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; has none of the fields of %2 (%3); is it the right file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 has no field %2; it is left empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1: field %2 not used by the textbook, not imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot;, record %2, field %3 (%4): %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the textbook needs a whole number here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date (DD.MM.YYYY)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the textbook needs a date here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value is not a valid date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>students %1 share one password; the sign-in finds the first of them only. Give them their own with &quot;uchebnik-admin passwd&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passwords could not be hashed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write table %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The course folder &quot;%1&quot; does not exist or is not a folder; give the folder that holds the .db tables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code page %1 is not known to this system; give one such as 1251 or 866.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 names no code page; its text was read as %2 (give --codepage if that is wrong).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; names code page %2, which this system cannot convert; give the right one with --codepage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>table %1: %n bytes are not text of code page %2 and were replaced by � (give --codepage if the code page is wrong).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write the new store: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n lessons name a file or test folder that is not in &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LegacyTables</name>
    <message>
        <source>Code page %1 is not known to this system; give one such as 1251 or 866 with --codepage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alpha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>long integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>money</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>logical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>formatted memo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timestamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>autoincrement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the file is too short to be a Paradox table (%n bytes)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>it is not a Paradox data table (file type %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header names an unknown file version (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header names an unknown block size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header names an impossible record size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header names an impossible number of fields (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header names an impossible header size (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file ends inside its header (truncated: %1 of %2 header bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header is shorter than its version requires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the table is encrypted (password-protected); remove its password in Paradox and copy the folder again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the field list does not fit in the header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field %1 has an unknown type (0x%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field %1 (%2) has an impossible length (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the fields take %1 bytes but the header says a record has %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name of field %1 does not end inside the header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>field %1 has no name</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the header says %n records but the table has no data blocks</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>the block chain names block %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the block chain loops back to block %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data block %1 lies past the end of the file (truncated at %2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data block %1 has an impossible fill (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the header says %1 records but the data blocks hold %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the memo file has no valid header (%n bytes)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>record %1, field %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the memo of %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points outside the memo file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points to a memo block in an impossible way</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has another length in the memo file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>runs past the end of the memo file (truncated)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points outside its memo block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>points to a block that holds no memo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read %1 &quot;%2&quot;: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table</source>
        <comment>Cannot read %1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; is damaged: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; has memo fields but its memo file (.mb) is missing; copy it next to the table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memo file</source>
        <comment>Cannot read %1</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memo file &quot;%1&quot; of table &quot;%2&quot; is damaged: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading did not end within %1 s, the table is probably damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the table library failed on it (signal %1), the table is probably damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it yields more data than a course table can hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reader process could be started (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the reader&apos;s answer is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the reader&apos;s answer is garbled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the reader stopped early (exit code %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaProbe</name>
    <message>
        <source>not a medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a GStreamer plug-in is missing: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be decoded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds neither sound nor picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PageEngine</name>
    <message>
        <source>The page engine cannot be loaded:</source>
        <translation>Модуль просмотра страниц не загружается:</translation>
    </message>
</context>
<context>
    <name>PasswordInput</name>
    <message>
        <source>The password is longer than %1 bytes; choose a shorter one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is empty, and an empty password lets nobody sign in; give a password on standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New password: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat the password: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two passwords differ; nothing was changed. Run the command again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No password on standard input; type it, or pipe it in, one line.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StoreFile</name>
    <message>
        <source>There is no course store in &quot;%1&quot; (no %2). Create one with &quot;uchebnik-admin init %1&quot; or &quot;uchebnik-admin import SRC %1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store &quot;%1&quot; is not a complete course store: it has no table %2. Make a new one with &quot;uchebnik-admin init&quot; or &quot;import&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; already holds a course store (%2); it is never replaced. Choose another folder, or move the store away first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2, left over from an earlier store; a new store would take its contents. Remove that file first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder; give the folder that is to hold the course store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;; check the path and your rights there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write in &quot;%1&quot;: %2. Check your rights there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new store &quot;%1&quot; could not be closed cleanly; nothing was changed in the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot put the new store in place as &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Students</name>
    <message>
        <source>student %1 already has the same password; the sign-in finds the first of them only, so give one of them another password with &quot;uchebnik-admin passwd&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>students %1 already have the same password; the sign-in finds the first of them only, so give one of them another password with &quot;uchebnik-admin passwd&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no student %1 in the store; &quot;uchebnik-admin students list&quot; shows the codes (kod_student).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no group %1 in the store; give the code of an existing group (kod_gruppa) with --group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student&apos;s name is empty; give it with --fio &quot;Surname Name&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
