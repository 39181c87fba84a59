<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AdminTool</name>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>%1 must be a whole number, not &quot;%2&quot;.</source>
        <translation>Значение %1 должно быть целым числом, а не «%2».</translation>
    </message>
    <message>
        <source>Created an empty course store: %1
</source>
        <translation>Создана пустая база курса: %1
</translation>
    </message>
    <message>
        <source>Created the demo course in %1
</source>
        <translation>Демонстрационный курс создан в %1
</translation>
    </message>
    <message>
        <source>The new password of student %1 is stored (as a hash).
</source>
        <translation>Новый пароль студента %1 сохранён (в виде хеша).
</translation>
    </message>
    <message>
        <source>--codepage must be a code page number such as 1251 or 866.</source>
        <translation>Для --codepage нужен номер кодовой страницы, например 1251 или 866.</translation>
    </message>
    <message>
        <source>Imported %1 into %2
</source>
        <translation>Курс %1 импортирован в %2
</translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1 %2  from %3 (code page %4)
</source>
        <translation>  %1 %2  из %3 (кодовая страница %4)
</translation>
    </message>
    <message>
        <source>Passwords: %1; %2.
</source>
        <translation>Пароли: %1; %2.
</translation>
    </message>
    <message numerus="yes">
        <source>%n hashed on the way in (Argon2id), none stored in clear</source>
        <translation>
            <numerusform>%n захеширован при импорте (Argon2id), в открытом виде не сохранён ни один</numerusform>
            <numerusform>%n захешированы при импорте (Argon2id), в открытом виде не сохранён ни один</numerusform>
            <numerusform>%n захешировано при импорте (Argon2id), в открытом виде не сохранён ни один</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n students have no password</source>
        <translation>
            <numerusform>у %n студента нет пароля</numerusform>
            <numerusform>у %n студентов нет пароля</numerusform>
            <numerusform>у %n студентов нет пароля</numerusform>
        </translation>
    </message>
    <message>
        <source>Lesson files were not copied: they stay in %1, and the textbook looks for them beside the store.
</source>
        <translation>Файлы уроков не копировались: они остаются в %1, а учебник ищет их рядом с базой курса.
</translation>
    </message>
    <message>
        <source>set</source>
        <translation>задан</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message numerus="yes">
        <source>%n students
</source>
        <translation>
            <numerusform>%n студент
</numerusform>
            <numerusform>%n студента
</numerusform>
            <numerusform>%n студентов
</numerusform>
        </translation>
    </message>
    <message>
        <source>The student&apos;s name is missing: give --fio &quot;Surname Name&quot;.</source>
        <translation>ФИО студента не указано: задайте --fio &quot;Фамилия Имя Отчество&quot;.</translation>
    </message>
    <message>
        <source>The student&apos;s group is missing: give --group KOD (a kod_gruppa).</source>
        <translation>Не указана группа студента: задайте --group KOD (код kod_gruppa).</translation>
    </message>
    <message>
        <source>Added student %1 (%2) to group %3; the password is stored as a hash.
</source>
        <translation>Студент %1 (%2) добавлен в группу %3; пароль сохранён в виде хеша.
</translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows
</source>
        <translation>
            <numerusform>%n строка журнала
</numerusform>
            <numerusform>%n строки журнала
</numerusform>
            <numerusform>%n строк журнала
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows written to %1
</source>
        <translation>
            <numerusform>%n строка журнала записана в %1
</numerusform>
            <numerusform>%n строки журнала записаны в %1
</numerusform>
            <numerusform>%n строк журнала записано в %1
</numerusform>
        </translation>
    </message>
    <message>
        <source>create the demo course in DIR</source>
        <translation>создать демонстрационный курс в DIR</translation>
    </message>
    <message>
        <source>import a legacy course folder (Paradox tables)</source>
        <translation>импортировать папку прежнего курса (таблицы Paradox)</translation>
    </message>
    <message>
        <source>list the students</source>
        <translation>список студентов</translation>
    </message>
    <message>
        <source>add a student; password from standard input</source>
        <translation>добавить студента; пароль со стандартного ввода</translation>
    </message>
    <message>
        <source>set a student&apos;s password from standard input</source>
        <translation>задать пароль студента со стандартного ввода</translation>
    </message>
    <message>
        <source>write the journal as CSV</source>
        <translation>выгрузить журнал в CSV</translation>
    </message>
    <message>
        <source>Usage: %1 COMMAND [ARGUMENTS]

Administration of the electronic textbook&apos;s course store (DIR/uchebnik.sqlite).

Commands:
</source>
        <translation>Использование: %1 COMMAND [ARGUMENTS]

Управление базой курса электронного учебника (DIR/uchebnik.sqlite).

Команды:
</translation>
    </message>
    <message>
        <source>this text, or a command&apos;s help</source>
        <translation>этот текст или справка по команде</translation>
    </message>
    <message>
        <source>
&quot;%1 COMMAND --help&quot; describes a command.
Exit codes: 0 done, 1 failed, 2 wrong use of the command line.
</source>
        <translation>
&quot;%1 COMMAND --help&quot; описывает команду.
Коды завершения: 0 — выполнено, 1 — ошибка, 2 — неверная командная строка.
</translation>
    </message>
    <message>
        <source>Usage: %1 %2

%3</source>
        <translation>Использование: %1 %2

%3</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>Для %1 нужно значение.</translation>
    </message>
    <message>
        <source>%1 is given twice.</source>
        <translation>%1 указан дважды.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; knows no option %2.</source>
        <translation>У команды «%1» нет параметра %2.</translation>
    </message>
    <message>
        <source>%1 is missing.</source>
        <translation>Не хватает аргумента %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes no further argument &quot;%2&quot;.</source>
        <translation>Команда «%1» не принимает лишний аргумент «%2».</translation>
    </message>
    <message>
        <source>An empty argument was given; name a folder or a code.</source>
        <translation>Передан пустой аргумент; укажите папку или код.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; needs %3.

</source>
        <translation>%1: После «%2» укажите %3.

</translation>
    </message>
    <message>
        <source> or </source>
        <translation> или </translation>
    </message>
    <message>
        <source>%1: unknown command &quot;%2&quot;.

</source>
        <translation>%1: Неизвестная команда «%2».

</translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 %3
&quot;%1 %4 --help&quot; tells more.
</source>
        <translation>%1: %2
Использование: %1 %3
Подробнее: &quot;%1 %4 --help&quot;.
</translation>
    </message>
    <message>
        <source>the program&apos;s version</source>
        <translation>версия программы</translation>
    </message>
    <message>
        <source>Created the course schema on the server (%1) and the role %2.
Students sign in with login roles that belong to it, e.g. in psql:
  CREATE ROLE workstation1 LOGIN IN ROLE %2;  then  \password workstation1
</source>
        <translation>На сервере (%1) созданы схема курса и роль %2.
Студенты входят в учебник через входящие в неё роли входа, например, в psql:
  CREATE ROLE workstation1 LOGIN IN ROLE %2;  затем  \password workstation1
</translation>
    </message>
    <message>
        <source>The server is missing: give --server CONNINFO.</source>
        <translation>Не указан сервер: задайте --server CONNINFO.</translation>
    </message>
    <message>
        <source>Copied %1 to the server (%2):
</source>
        <translation>%1 скопирована на сервер (%2):
</translation>
    </message>
    <message>
        <source>Every table&apos;s row count checked; the password salt came along, so the students keep their passwords.
</source>
        <translation>Число строк каждой таблицы проверено; соль паролей перенесена, так что пароли студентов остаются прежними.
</translation>
    </message>
    <message>
        <source>create an empty course store in DIR or on a server</source>
        <translation>создать пустую базу курса в DIR или на сервере</translation>
    </message>
    <message>
        <source>Adds a student with the next free code to the group KOD (a kod_gruppa). The
password is read from standard input (asked twice, without echo, on a
terminal) and stored as a hash. A warning says when another student has the
same password: the sign-in finds the first of them only. With --server
CONNINFO in place of DIR, in the server database.
</source>
        <translation>Добавляет студента со следующим свободным кодом в группу KOD (код kod_gruppa).
Пароль читается со стандартного ввода (на терминале запрашивается дважды,
без отображения) и сохраняется в виде хеша. Если у другого студента такой же
пароль, выводится предупреждение: при входе в учебник программа находит только
первого из них. С --server CONNINFO вместо DIR — в базе данных на сервере.
</translation>
    </message>
    <message>
        <source>Stores the hash of a new password for the student KOD_STUDENT. The password is
read from standard input: one line, taken as it is (blanks count); on a
terminal it is asked twice without echo. With --server CONNINFO in place of
DIR, in the server database.
</source>
        <translation>Сохраняет хеш нового пароля студента KOD_STUDENT. Пароль читается со
стандартного ввода: одна строка, как есть (пробелы учитываются); на терминале
он запрашивается дважды без отображения. С --server CONNINFO вместо DIR —
в базе данных на сервере.
</translation>
    </message>
    <message>
        <source>copy a workstation store to a server</source>
        <translation>скопировать базу рабочего места на сервер</translation>
    </message>
    <message>
        <source>Creates the course schema in the empty server database CONNINFO (a libpq string
or URI, no password in it; a database with any course table is refused) and
copies DIR/uchebnik.sqlite into it in one transaction, the password salt
included, so students keep their passwords. Every table&apos;s row count is checked
before the copy is committed.
</source>
        <translation>Создаёт схему курса в пустой базе данных на сервере CONNINFO (строка libpq или
URI, без пароля; база данных, в которой есть хоть одна таблица курса, не
принимается) и копирует в неё DIR/uchebnik.sqlite одной транзакцией вместе
с солью паролей, так что пароли студентов остаются прежними. Перед фиксацией
копии проверяется число строк каждой таблицы.
</translation>
    </message>
    <message>
        <source>Give those rows codes of their own, then run &quot;upgrade&quot; again. Nothing was changed.</source>
        <translation>Дайте этим строкам собственные коды и снова выполните «upgrade». Ничего не изменено.</translation>
    </message>
    <message>
        <source>unique indexes on the code columns</source>
        <translation>уникальные индексы по столбцам кодов</translation>
    </message>
    <message>
        <source>The store %1 is up to date; nothing to add.
</source>
        <translation>База %1 уже обновлена: добавлять нечего.
</translation>
    </message>
    <message>
        <source>Upgraded %1: added %2.
</source>
        <translation>База %1 обновлена: добавлены %2.
</translation>
    </message>
    <message>
        <source>bring a store made by an older version up to date</source>
        <translation>обновить базу, созданную прежней версией</translation>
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
  --unix-group NAME  let the Unix group NAME (the students&apos; accounts) write
                 DIR and the store, as the textbook must (the journal)
  --server CONNINFO  write the rows into that empty server database instead
                 of DIR/uchebnik.sqlite
</source>
        <translation>Читает одиннадцать таблиц Paradox из папки курса SRC (файлы .db вместе с файлами
memo .mb, имена в любом регистре) и записывает новую базу DIR/uchebnik.sqlite.
DIR может совпадать с SRC; прежние файлы только читаются. Пароли хешируются при
импорте. База появляется целиком или не появляется вовсе: отсутствующая,
повреждённая или зашифрованная таблица останавливает импорт с именем файла,
и базы не остаётся. Файлы уроков не копируются.

  --codepage N   читать текст всех таблиц в кодовой странице N (например, 1251,
                 866) вместо указанной в заголовке таблицы
  --unix-group NAME  дать группе Unix NAME (учётным записям студентов) право
                 записи в DIR и в базу, как нужно учебнику (журнал)
  --server CONNINFO  записать строки в эту пустую базу данных на сервере
                 вместо DIR/uchebnik.sqlite
</translation>
    </message>
    <message>
        <source>Creates the demo course in DIR: a store with specialities, groups, students,
disciplines, topics and lessons, and the lesson files. A folder that already
holds a store is refused. The students&apos; accounts must be able to write DIR and
the store (the journal).

  --unix-group NAME  let the Unix group NAME (the students&apos; accounts) write
                     DIR and the store
  --server CONNINFO  put the rows into that empty server database; DIR gets
                     the lesson files only
</source>
        <translation>Создаёт в DIR демонстрационный курс: базу со специальностями, группами,
студентами, дисциплинами, темами и уроками, а также файлы уроков. Папка,
в которой уже есть база курса, не принимается. Учётные записи студентов должны
иметь право записи в DIR и в базу (журнал).

  --unix-group NAME  дать группе Unix NAME (учётным записям студентов) право
                     записи в DIR и в базу
  --server CONNINFO  записать строки в эту пустую базу данных на сервере;
                     в DIR попадают только файлы уроков
</translation>
    </message>
    <message>
        <source>Creates DIR/uchebnik.sqlite with the eleven course tables and no rows. DIR is made
when it does not exist. A folder that already holds a store is refused.
The students&apos; accounts must be able to write DIR and the store: the textbook
writes visits and grades there, and SQLite makes its journal beside the store.
Students who can write a workstation store can change their grades with any
SQLite client; for grades they cannot change, keep the rows on a classroom
server (--server, see the README).

  --kinds   also fill the lesson kinds of the demo course (1 Лекция,
            3 Справочный материал, 5 Видеоурок, 6 Аудиоурок, 8 Тест)
  --unix-group NAME  let the Unix group NAME (the students&apos; accounts) write
            DIR and the store
  --server CONNINFO  create the tables in an existing empty PostgreSQL database
            instead (a libpq string or URI, no password in it), and the
            role uchebnik_student that the school&apos;s login roles join. The
            database must fold Cyrillic case (UTF-8 with a C.UTF-8 or
            ru_RU.UTF-8 ctype); another one is refused.

Example: uchebnik-admin init /srv/course --kinds
</source>
        <translation>Создаёт DIR/uchebnik.sqlite с одиннадцатью пустыми таблицами курса. Папка DIR
создаётся, если её нет. Папка, в которой уже есть база курса, не принимается.
Учётные записи студентов должны иметь право записи в DIR и в базу: учебник
записывает туда посещения и оценки, а SQLite создаёт журнал рядом с базой.
Студенты, которые могут писать в базу рабочего места, могут и изменить свои
оценки любой программой для SQLite; чтобы оценки изменить было нельзя, держите
строки на сервере класса (--server, см. README).

  --kinds   заполнить также виды занятий демонстрационного курса (1 Лекция,
            3 Справочный материал, 5 Видеоурок, 6 Аудиоурок, 8 Тест)
  --unix-group NAME  дать группе Unix NAME (учётным записям студентов) право
            записи в DIR и в базу
  --server CONNINFO  вместо этого создать таблицы в существующей пустой базе
            данных PostgreSQL (строка libpq или URI, без пароля), а также роль
            uchebnik_student, в которую входят роли входа школы. База данных
            должна уметь переводить кириллицу в нижний регистр (UTF-8 с ctype
            C.UTF-8 или ru_RU.UTF-8); другая не принимается.

Пример: uchebnik-admin init /srv/course --kinds
</translation>
    </message>
    <message numerus="yes">
        <source>%n answer keys loaded into the server, where students cannot read them. The otwet.txt files are still in %1, where they can: &quot;uchebnik-admin key load %1 --server CONNINFO --remove&quot; deletes them.
</source>
        <translation>
            <numerusform>%n ключ теста загружен на сервер, где студенты не могут его прочитать. Файлы otwet.txt всё ещё лежат в %1, где их прочитать можно: их удалит &quot;uchebnik-admin key load %1 --server CONNINFO --remove&quot;.
</numerusform>
            <numerusform>%n ключа тестов загружены на сервер, где студенты не могут их прочитать. Файлы otwet.txt всё ещё лежат в %1, где их прочитать можно: их удалит &quot;uchebnik-admin key load %1 --server CONNINFO --remove&quot;.
</numerusform>
            <numerusform>%n ключей тестов загружено на сервер, где студенты не могут их прочитать. Файлы otwet.txt всё ещё лежат в %1, где их прочитать можно: их удалит &quot;uchebnik-admin key load %1 --server CONNINFO --remove&quot;.
</numerusform>
        </translation>
    </message>
    <message>
        <source>the server&apos;s grading (answer keys, attempts, sign-in tokens, the answers of every test)</source>
        <translation>оценивание на сервере (ключи ответов, попытки, метки входа, ответы каждого теста)</translation>
    </message>
    <message>
        <source>the table of the answers of every test</source>
        <translation>таблица ответов каждого теста</translation>
    </message>
    <message>
        <source>The server grades the tests now: load their answer keys with &quot;uchebnik-admin key load DIR --server CONNINFO --remove&quot;.
</source>
        <translation>Теперь тесты оценивает сервер: загрузите их ключи ответов командой &quot;uchebnik-admin key load DIR --server CONNINFO --remove&quot;.
</translation>
    </message>
    <message>
        <source>Adds to an existing course store, in one transaction, what this version&apos;s stores
have and an older one lacks; rows are not changed: the table of the answers of
every test; on a server also the grading on the server (answer keys, attempts,
sign-in tokens) and unique indexes on the code columns (students, specialities,
groups, disciplines, topics, kinds and lesson numbers). A database whose rows
share such a code is refused with every duplicate named; nothing is renumbered.

  --server CONNINFO  in place of DIR: upgrade that server database

Example: uchebnik-admin upgrade --server &quot;host=classroom dbname=uchebnik user=kurs&quot;
</source>
        <translation>Добавляет в существующую базу курса одной транзакцией то, что есть в базах этой
версии и чего нет в прежней; строки не меняются: таблицу ответов каждого теста, а
на сервере также оценивание на сервере (ключи ответов, попытки, метки входа) и
уникальные индексы по столбцам кодов (студенты, специальности, группы, дисциплины,
темы, виды занятий и номера уроков). База, в которой у нескольких строк один такой
код, не обновляется, и каждый повторяющийся код называется; ничего не
перенумеровывается.

  --server CONNINFO  вместо DIR: обновить эту базу на сервере

Пример: uchebnik-admin upgrade --server &quot;host=classroom dbname=uchebnik user=kurs&quot;
</translation>
    </message>
    <message>
        <source>--header knows only &quot;fields&quot; (the header row in field names).</source>
        <translation>--header знает только «fields» (строка заголовка из имён полей).</translation>
    </message>
    <message>
        <source>Writes the journal as CSV (UTF-8, RFC 4180) with the columns student,
discipline, topic, kind, date (ISO 8601) and grade, one row per journal row
that the journal window lists, to standard output or FILE; the header row is
in the program&apos;s language. A cell that a spreadsheet would take for a formula
(=, +, -, @ first) gets a &apos; in front.

  --header=fields  the header row in the field names above
  --student KOD  only this student&apos;s rows
  --output FILE  write FILE instead of standard output
  --no-bom       leave out the byte order mark that tells spreadsheets the
                 text is UTF-8
  --server CONNINFO  in place of DIR: the journal of the server database
</source>
        <translation>Записывает журнал в CSV (UTF-8, RFC 4180) со столбцами студент, дисциплина, тема,
вид занятий, дата (ISO 8601) и оценка, по строке на каждую строку журнала, которую
показывает окно журнала, в стандартный вывод или в FILE; строка заголовка — на
языке программы. Перед значением ячейки, которое электронная таблица приняла бы за
формулу (начинается с =, +, -, @), ставится &apos;.

  --header=fields  строка заголовка из имён полей student, discipline, topic, kind,
                   date, grade
  --student KOD  только строки этого студента
  --output FILE  записать в FILE вместо стандартного вывода
  --no-bom       не писать метку порядка байтов, по которой электронные таблицы
                 узнают текст в UTF-8
  --server CONNINFO  вместо DIR: журнал базы данных на сервере
</translation>
    </message>
    <message>
        <source>code</source>
        <translation>код</translation>
    </message>
    <message>
        <source>name</source>
        <translation>ФИО</translation>
    </message>
    <message>
        <source>group code</source>
        <translation>код группы</translation>
    </message>
    <message>
        <source>group</source>
        <translation>группа</translation>
    </message>
    <message>
        <source>password</source>
        <translation>пароль</translation>
    </message>
    <message>
        <source>Lists the students of the store in DIR, tab-separated: code, name, group code,
group name and whether a password is set (passwords are never shown). The
header row is in the program&apos;s language.
With --server CONNINFO, those of the server database.

  --header=fields  the header row in the field names (kod_student, fio,
                   kod_gruppa, gruppa, password)
</source>
        <translation>Выводит студентов базы в DIR через табуляцию: код, ФИО, код группы, название
группы и задан ли пароль (сами пароли никогда не показываются). Строка
заголовка — на языке программы.
С --server CONNINFO — студентов базы данных на сервере.

  --header=fields  строка заголовка в именах полей (kod_student, fio,
                   kod_gruppa, gruppa, password)
</translation>
    </message>
</context>
<context>
    <name>CopySource</name>
    <message>
        <source>file name</source>
        <translation>имя файла</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a link to %2, outside the folder it is copied from; copy the file itself there. Nothing was changed</source>
        <translation>«%1» — ссылка на %2, вне папки, из которой идёт копирование; положите туда сам файл. Ничего не изменено</translation>
    </message>
    <message>
        <source>a file that does not exist</source>
        <translation>несуществующий файл</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2. Nothing was changed</source>
        <translation>Не удаётся прочитать «%1»: %2. Ничего не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file (a device, pipe or folder); only files are copied. Nothing was changed</source>
        <translation>«%1» — не обычный файл (устройство, канал или папка); копируются только файлы. Ничего не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has mode %2: only its owner may read it, and in the course every student could. If it is meant for the course, allow reading (chmod o+r). Nothing was changed</source>
        <translation>У «%1» права %2: читать его может только владелец, а в курсе его смог бы прочитать каждый студент. Если файл предназначен для курса, разрешите чтение (chmod o+r). Ничего не изменено</translation>
    </message>
</context>
<context>
    <name>CopyStore</name>
    <message>
        <source>Cannot count the rows of %1</source>
        <translation>Не удаётся посчитать строки %1</translation>
    </message>
    <message>
        <source>Cannot read table %1 of the workstation store</source>
        <translation>Не удаётся прочитать таблицу %1 базы рабочего места</translation>
    </message>
    <message>
        <source>Cannot write table %1 on the server</source>
        <translation>Не удаётся записать таблицу %1 на сервере</translation>
    </message>
    <message>
        <source>Cannot copy row %1 of table %2</source>
        <translation>Не удаётся скопировать строку %1 таблицы %2</translation>
    </message>
    <message>
        <source>The --server connection string</source>
        <translation>Строка подключения --server</translation>
    </message>
    <message>
        <source>Cannot set the row key of %1</source>
        <translation>Не удаётся установить ключ строк %1</translation>
    </message>
    <message>
        <source>Table %1: %2 rows in the workstation store, %3 on the server; nothing was copied.</source>
        <translation>Таблица %1: строк в базе рабочего места — %2, на сервере — %3; ничего не скопировано.</translation>
    </message>
    <message>
        <source>The server keeps these codes unique: give those rows codes of their own in the workstation store, then copy again. Nothing was copied.</source>
        <translation>На сервере эти коды уникальны: дайте этим строкам собственные коды в базе рабочего места и скопируйте снова. Ничего не скопировано.</translation>
    </message>
</context>
<context>
    <name>CourseBuild</name>
    <message>
        <source>%1 must be a whole number, not &quot;%2&quot;.</source>
        <translation>Значение %1 должно быть целым числом, а не «%2».</translation>
    </message>
    <message>
        <source>The %1 is empty; give it as it is to be shown.</source>
        <translation>Пустое %1: задайте его так, как оно должно показываться.</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;; check your rights there.</source>
        <translation>Не удаётся создать папку «%1»; проверьте свои права там.</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2. Nothing was changed.</source>
        <translation>Не удаётся прочитать «%1»: %2. Ничего не изменено.</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2. Nothing was changed.</source>
        <translation>Не удаётся записать «%1»: %2. Ничего не изменено.</translation>
    </message>
    <message>
        <source>There is no topic %1 of an existing discipline; &quot;uchebnik-admin course show&quot; lists the topics, &quot;topic add&quot; makes one.</source>
        <translation>Нет темы %1 в существующей дисциплине; темы показывает &quot;uchebnik-admin course show&quot;, создаёт «topic add».</translation>
    </message>
    <message>
        <source>There is no lesson kind %1; &quot;uchebnik-admin kind list&quot; shows the kinds, &quot;kind add&quot; makes one.</source>
        <translation>Нет вида занятий %1; виды занятий показывает &quot;uchebnik-admin kind list&quot;, создаёт «kind add».</translation>
    </message>
    <message>
        <source>There is no speciality %1; &quot;uchebnik-admin course show&quot; lists them, &quot;speciality add&quot; makes one.</source>
        <translation>Нет специальности %1; специальности показывает &quot;uchebnik-admin course show&quot;, создаёт «speciality add».</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is refused: %2. Nothing was changed</source>
        <translation>«%1» не принят: %2. Ничего не изменено</translation>
    </message>
    <message>
        <source>lesson %1 (%2 › %3 › %4) %5</source>
        <translation>урок %1 (%2 › %3 › %4) %5</translation>
    </message>
    <message>
        <source>speciality&apos;s name</source>
        <translation>название специальности</translation>
    </message>
    <message>
        <source>Added speciality %1 &quot;%2&quot;.
</source>
        <translation>Добавлена специальность %1 «%2».
</translation>
    </message>
    <message>
        <source>group&apos;s name</source>
        <translation>название группы</translation>
    </message>
    <message>
        <source>The group&apos;s speciality is missing: give --spec KOD (a kod_spec).</source>
        <translation>Не указана специальность группы: задайте --spec KOD (код kod_spec).</translation>
    </message>
    <message>
        <source>Added group %1 &quot;%2&quot; of speciality %3.
</source>
        <translation>Добавлена группа %1 «%2» специальности %3.
</translation>
    </message>
    <message>
        <source>discipline&apos;s name</source>
        <translation>название дисциплины</translation>
    </message>
    <message>
        <source>Name the specialities that learn the discipline: --spec KOD, once for each.</source>
        <translation>Укажите специальности, которые изучают дисциплину: --spec KOD, по одному на каждую.</translation>
    </message>
    <message numerus="yes">
        <source>Added discipline %1 &quot;%2&quot; for specialities %3.
</source>
        <translation>
            <numerusform>Добавлена дисциплина %1 «%2» для специальности %3.
</numerusform>
            <numerusform>Добавлена дисциплина %1 «%2» для специальностей %3.
</numerusform>
            <numerusform>Добавлена дисциплина %1 «%2» для специальностей %3.
</numerusform>
        </translation>
    </message>
    <message>
        <source>topic&apos;s name</source>
        <translation>название темы</translation>
    </message>
    <message>
        <source>The topic&apos;s discipline is missing: give --discipline KOD (a kod_disz).</source>
        <translation>Не указана дисциплина темы: задайте --discipline KOD (код kod_disz).</translation>
    </message>
    <message>
        <source>There is no discipline %1; &quot;uchebnik-admin course show&quot; lists them, &quot;discipline add&quot; makes one.</source>
        <translation>Нет дисциплины %1; дисциплины показывает &quot;uchebnik-admin course show&quot;, создаёт «discipline add».</translation>
    </message>
    <message>
        <source>Added topic %1 &quot;%2&quot; to discipline %3 &quot;%4&quot;.
</source>
        <translation>Добавлена тема %1 «%2» в дисциплину %3 «%4».
</translation>
    </message>
    <message>
        <source>lessons open in the reference window</source>
        <translation>уроки открываются в окне справочного материала</translation>
    </message>
    <message>
        <source>lessons play as video</source>
        <translation>уроки воспроизводятся как видео</translation>
    </message>
    <message>
        <source>lessons play as sound</source>
        <translation>уроки воспроизводятся как звук</translation>
    </message>
    <message>
        <source>lessons run as a test</source>
        <translation>уроки проходят как тест</translation>
    </message>
    <message>
        <source>lessons open as pages</source>
        <translation>уроки открываются как страницы</translation>
    </message>
    <message>
        <source>Kind %1 exists already; &quot;uchebnik-admin kind list&quot; shows the kinds.</source>
        <translation>Вид занятий %1 уже есть; виды занятий показывает &quot;uchebnik-admin kind list&quot;.</translation>
    </message>
    <message>
        <source>kind&apos;s name</source>
        <translation>название вида занятий</translation>
    </message>
    <message>
        <source>Added kind %1 &quot;%2&quot;: its %3.
</source>
        <translation>Добавлен вид занятий %1 «%2»: его %3.
</translation>
    </message>
    <message>
        <source>&quot;%1&quot; exists already with other content; rename the file, or add the one in the course folder. Nothing was changed</source>
        <translation>«%1» уже есть с другим содержимым; переименуйте файл или добавьте тот, что в папке курса. Ничего не изменено</translation>
    </message>
    <message>
        <source>The lesson&apos;s topic is missing: give --topic KOD (a kod_tema).</source>
        <translation>Не указана тема урока: задайте --topic KOD (код kod_tema).</translation>
    </message>
    <message>
        <source>The lesson&apos;s kind is missing: give --kind WID (&quot;kind list&quot; shows them).</source>
        <translation>Не указан вид занятий урока: задайте --kind WID (виды показывает «kind list»).</translation>
    </message>
    <message>
        <source>A test is a folder of question pages: add it with &quot;test add&quot;.</source>
        <translation>Тест — это папка страниц вопросов: добавьте его командой &quot;test add&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file. Nothing was changed</source>
        <translation>«%1» — не файл. Ничего не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names files outside its folder (%2); copy the whole course folder into %3 and add the page from there. Nothing was changed</source>
        <translation>«%1» ссылается на файлы вне своей папки (%2); скопируйте всю папку курса в %3 и добавьте страницу оттуда. Ничего не изменено</translation>
    </message>
    <message numerus="yes">
        <source>Copied %n file(s) into %1.
</source>
        <translation>
            <numerusform>В %1 скопирован %n файл.
</numerusform>
            <numerusform>В %1 скопировано %n файла.
</numerusform>
            <numerusform>В %1 скопировано %n файлов.
</numerusform>
        </translation>
    </message>
    <message>
        <source>Added %1.
</source>
        <translation>Добавлен %1.
</translation>
    </message>
    <message>
        <source>The test&apos;s topic is missing: give --topic KOD (a kod_tema).</source>
        <translation>Не указана тема теста: задайте --topic KOD (код kod_tema).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder of question pages. Nothing was changed</source>
        <translation>«%1» — не папка страниц вопросов. Ничего не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no question page 1.htm. Nothing was changed</source>
        <translation>В «%1» нет страницы вопроса 1.htm. Ничего не изменено</translation>
    </message>
    <message>
        <source>&quot;%1&quot; exists already; rename the test folder. Nothing was changed</source>
        <translation>«%1» уже есть; переименуйте папку теста. Ничего не изменено</translation>
    </message>
    <message>
        <source>There is no lesson %1; &quot;uchebnik-admin course show&quot; lists the lessons.</source>
        <translation>Нет урока %1; уроки показывает &quot;uchebnik-admin course show&quot;.</translation>
    </message>
    <message>
        <source>Several lessons have nn %1; this tool removes one lesson at a time. Nothing was changed</source>
        <translation>У нескольких уроков nn %1; эта команда удаляет уроки по одному. Ничего не изменено</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>его нет</translation>
    </message>
    <message>
        <source>it lies outside the content root</source>
        <translation>он лежит вне корневой папки курса</translation>
    </message>
    <message>
        <source>other lessons name it too (%1)</source>
        <translation>на него ссылаются и другие уроки (%1)</translation>
    </message>
    <message>
        <source>Cannot write in &quot;%1&quot;: %2. Nothing was changed</source>
        <translation>Не удаётся записать в «%1»: %2. Ничего не изменено</translation>
    </message>
    <message>
        <source>Cannot remove &quot;%1&quot;; check your rights there. Nothing was changed</source>
        <translation>Не удаётся удалить «%1»; проверьте свои права там. Ничего не изменено</translation>
    </message>
    <message>
        <source>Removed lesson %1 (%2).
</source>
        <translation>Урок %1 удалён (%2).
</translation>
    </message>
    <message>
        <source>no file</source>
        <translation>без файла</translation>
    </message>
    <message>
        <source>Deleted %1.
</source>
        <translation>Удалён %1.
</translation>
    </message>
    <message>
        <source>the lesson is removed, but &quot;%1&quot; (once %2) could not be deleted; delete it by hand.</source>
        <translation>урок удалён, но «%1» (прежде %2) удалить не удалось; удалите его вручную.</translation>
    </message>
    <message>
        <source>The file %1 stays: %2.
</source>
        <translation>Файл %1 остаётся: %2.
</translation>
    </message>
    <message>
        <source>(no kind)</source>
        <translation>(без вида занятий)</translation>
    </message>
    <message>
        <source>(kind %1?)</source>
        <translation>(вид занятий %1?)</translation>
    </message>
    <message>
        <source>(no file)</source>
        <translation>(без файла)</translation>
    </message>
    <message>
        <source>(discipline %1?)</source>
        <translation>(дисциплина %1?)</translation>
    </message>
    <message>
        <source>Offered to no speciality:
</source>
        <translation>Не предложены ни одной специальности:
</translation>
    </message>
    <message>
        <source>Added kind %1 &quot;%2&quot;: its %3.</source>
        <translation>Добавлен вид занятий %1 «%2»: его %3.</translation>
    </message>
    <message>
        <source>show the course: speciality &gt; discipline &gt; topic &gt; lessons</source>
        <translation>показать курс: специальность &gt; дисциплина &gt; тема &gt; уроки</translation>
    </message>
    <message>
        <source>add a speciality</source>
        <translation>добавить специальность</translation>
    </message>
    <message>
        <source>add a group of a speciality</source>
        <translation>добавить группу специальности</translation>
    </message>
    <message>
        <source>add a discipline for specialities</source>
        <translation>добавить дисциплину для специальностей</translation>
    </message>
    <message>
        <source>add a topic to a discipline</source>
        <translation>добавить тему в дисциплину</translation>
    </message>
    <message>
        <source>list the lesson kinds</source>
        <translation>список видов занятий</translation>
    </message>
    <message>
        <source>add a lesson kind</source>
        <translation>добавить вид занятий</translation>
    </message>
    <message>
        <source>add a page, picture, reference, audio or video lesson</source>
        <translation>добавить урок: страница, рисунок, справка, аудио, видео</translation>
    </message>
    <message>
        <source>add a test from a folder of question pages</source>
        <translation>добавить тест из папки страниц вопросов</translation>
    </message>
    <message>
        <source>remove a lesson</source>
        <translation>удалить урок</translation>
    </message>
    <message numerus="yes">
        <source>%n kinds
</source>
        <translation>
            <numerusform>%n вид занятий
</numerusform>
            <numerusform>%n вида занятий
</numerusform>
            <numerusform>%n видов занятий
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %1 with %n questions.
</source>
        <translation>
            <numerusform>Добавлен %1, %n вопрос.
</numerusform>
            <numerusform>Добавлен %1, %n вопроса.
</numerusform>
            <numerusform>Добавлен %1, %n вопросов.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows name lesson %1; it is kept. &quot;--force&quot; removes it anyway, and those rows no longer show in the journal window</source>
        <translation>
            <numerusform>На урок %1 ссылается %n строка журнала; урок оставлен. &quot;--force&quot; всё равно удалит его, и эта строка больше не будет видна в окне журнала</numerusform>
            <numerusform>На урок %1 ссылаются %n строки журнала; урок оставлен. &quot;--force&quot; всё равно удалит его, и эти строки больше не будут видны в окне журнала</numerusform>
            <numerusform>На урок %1 ссылаются %n строк журнала; урок оставлен. &quot;--force&quot; всё равно удалит его, и эти строки больше не будут видны в окне журнала</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows name it and no longer show in the journal window.
</source>
        <translation>
            <numerusform>На него ссылается %n строка журнала, она больше не видна в окне журнала.
</numerusform>
            <numerusform>На него ссылаются %n строки журнала, они больше не видны в окне журнала.
</numerusform>
            <numerusform>На него ссылаются %n строк журнала, они больше не видны в окне журнала.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n questions)</source>
        <translation>
            <numerusform> (%n вопрос)</numerusform>
            <numerusform> (%n вопроса)</numerusform>
            <numerusform> (%n вопросов)</numerusform>
        </translation>
    </message>
    <message>
        <source>The store refused the change: %1. Nothing was changed</source>
        <translation>База курса отклонила изменение: %1. Ничего не изменено</translation>
    </message>
    <message>
        <source>Prints the course tree of DIR: each speciality with its disciplines, their topics
and the topics&apos; lessons (nn, kind, path), codes first. Disciplines offered to no
speciality follow at the end.

  --server CONNINFO  in place of DIR: the course on that server database

Example: uchebnik-admin course show /srv/course
</source>
        <translation>Выводит дерево курса в DIR: каждую специальность с её дисциплинами, их темами
и уроками тем (nn, вид занятий, путь), сначала коды. Дисциплины, не предложенные
ни одной специальности, идут в конце.

  --server CONNINFO  вместо DIR: курс в этой базе данных на сервере

Пример: uchebnik-admin course show /srv/course
</translation>
    </message>
    <message>
        <source>Adds a speciality with the next free code (kod_spec) and prints the code.

  --server CONNINFO  in place of DIR: add it to that server database

Example: uchebnik-admin speciality add /srv/course &quot;Программное обеспечение&quot;
</source>
        <translation>Добавляет специальность со следующим свободным кодом (kod_spec) и выводит код.

  --server CONNINFO  вместо DIR: добавить в эту базу данных на сервере

Пример: uchebnik-admin speciality add /srv/course «Программное обеспечение»
</translation>
    </message>
    <message>
        <source>Adds a group with the next free code (kod_gruppa) to the speciality KOD.

  --server CONNINFO  in place of DIR: add it to that server database

Example: uchebnik-admin group add /srv/course ПО-21 --spec 1
</source>
        <translation>Добавляет группу со следующим свободным кодом (kod_gruppa) в специальность KOD.

  --server CONNINFO  вместо DIR: добавить в эту базу данных на сервере

Пример: uchebnik-admin group add /srv/course ПО-21 --spec 1
</translation>
    </message>
    <message>
        <source>Adds a discipline with the next free code (kod_disz), offered to every speciality
given with --spec (at least one).

  --server CONNINFO  in place of DIR: add it to that server database

Example: uchebnik-admin discipline add /srv/course Информатика --spec 1 --spec 2
</source>
        <translation>Добавляет дисциплину со следующим свободным кодом (kod_disz) для каждой
специальности, заданной в --spec (хотя бы одной).

  --server CONNINFO  вместо DIR: добавить в эту базу данных на сервере

Пример: uchebnik-admin discipline add /srv/course Информатика --spec 1 --spec 2
</translation>
    </message>
    <message>
        <source>Adds a topic with the next free code (kod_tema) to the discipline KOD.

  --server CONNINFO  in place of DIR: add it to that server database

Example: uchebnik-admin topic add /srv/course --discipline 1 &quot;Устройство компьютера&quot;
</source>
        <translation>Добавляет тему со следующим свободным кодом (kod_tema) в дисциплину KOD.

  --server CONNINFO  вместо DIR: добавить в эту базу данных на сервере

Пример: uchebnik-admin topic add /srv/course --discipline 1 «Устройство компьютера»
</translation>
    </message>
    <message>
        <source>Lists the lesson kinds (table wid), tab-separated: code, name and how the textbook
opens its lessons (3 reference window, 5 video, 6 sound, 8 test, others a page).

  --server CONNINFO  in place of DIR: the kinds of that server database

Example: uchebnik-admin kind list /srv/course
</source>
        <translation>Выводит виды занятий (таблица wid) через табуляцию: код, название и как учебник
открывает их уроки (3 — окно справочного материала, 5 — видео, 6 — звук,
8 — тест, остальные — страница).

  --server CONNINFO  вместо DIR: виды занятий этой базы данных на сервере

Пример: uchebnik-admin kind list /srv/course
</translation>
    </message>
    <message>
        <source>Adds the lesson kind WID. The code decides how its lessons open: 3 in the
reference window, 5 as video, 6 as sound, 8 as a test, any other as a page.

  --server CONNINFO  in place of DIR: add it to that server database

Example: uchebnik-admin kind add /srv/course 2 Иллюстрация
</source>
        <translation>Добавляет вид занятий WID. Код определяет, как открываются его уроки: 3 — в окне
справочного материала, 5 — как видео, 6 — как звук, 8 — как тест, любой другой —
как страница.

  --server CONNINFO  вместо DIR: добавить в эту базу данных на сервере

Пример: uchebnik-admin kind add /srv/course 2 Иллюстрация
</translation>
    </message>
    <message>
        <source>Adds a lesson of kind WID to the topic KOD with the next free number (nn, and
n_uroka the same). FILE is checked as &quot;check&quot; does (a page&apos;s charset and the
files it names, a medium&apos;s decoding) and refused with the reason when it fails.
A FILE outside DIR is copied into DIR under a folder named by the discipline&apos;s
code, a page together with the pictures, style sheets, frames and pages it names
in its folder; a FILE inside DIR stays where it is. Tests: &quot;test add&quot;.

  --server CONNINFO  write the row to that server database; DIR still holds
                     the lesson files

Example: uchebnik-admin lesson add /srv/course --topic 1 --kind 1 ~/lekcii/ustrojstvo.htm
</source>
        <translation>Добавляет урок вида занятий WID в тему KOD со следующим свободным номером (nn,
и такой же n_uroka). FILE проверяется так же, как в «check» (кодировка страницы
и файлы, на которые она ссылается, декодирование медиафайла), и при ошибке
не принимается с указанием причины. FILE вне DIR копируется в DIR в папку,
названную кодом дисциплины, страница — вместе с рисунками, таблицами стилей,
фреймами и страницами из её папки, на которые она ссылается; FILE внутри DIR
остаётся на месте. Тесты: &quot;test add&quot;.

  --server CONNINFO  записать строку в эту базу данных на сервере; файлы уроков
                     по-прежнему лежат в DIR

Пример: uchebnik-admin lesson add /srv/course --topic 1 --kind 1 ~/lekcii/ustrojstvo.htm
</translation>
    </message>
    <message>
        <source>Adds a test lesson (kind 8) to the topic KOD. FOLDER holds the question pages 1.htm,
2.htm, ... and the answer key otwet.txt (line N: the capital letters A-E of
question N&apos;s right answers). It is checked as &quot;check&quot; does and refused with the
reason when it fails; kol_wo is set to the number of pages. A FOLDER outside DIR
is copied into DIR under a folder named by the discipline&apos;s code.

  --server CONNINFO  write the row to that server database; DIR still holds
                     the test folders

Example: uchebnik-admin test add /srv/course --topic 1 ~/testy/ustrojstvo
</source>
        <translation>Добавляет урок-тест (вид занятий 8) в тему KOD. В FOLDER лежат страницы вопросов
1.htm, 2.htm, ... и файл ответов otwet.txt (строка N: заглавные буквы A-E
правильных ответов на вопрос N). Папка проверяется так же, как в «check», и при
ошибке не принимается с указанием причины; kol_wo получает число страниц. FOLDER
вне DIR копируется в DIR в папку, названную кодом дисциплины.

  --server CONNINFO  записать строку в эту базу данных на сервере; папки тестов
                     по-прежнему лежат в DIR

Пример: uchebnik-admin test add /srv/course --topic 1 ~/testy/ustrojstvo
</translation>
    </message>
    <message>
        <source>Removes the lesson NN. A lesson that journal rows name is kept unless --force is
given; then the tool says how many journal rows no longer show. The lesson&apos;s
file (or test folder) stays unless --delete-file is given and no other lesson
names it.

  --force        remove the lesson although journal rows name it
  --delete-file  delete its file or test folder too, when no other lesson names it
  --server CONNINFO  the lesson&apos;s row is in that server database; DIR still
                 holds its files

Example: uchebnik-admin lesson remove /srv/course 14 --delete-file
</source>
        <translation>Удаляет урок NN. Урок, на который ссылаются строки журнала, остаётся, если не
задан --force; тогда команда сообщает, сколько строк журнала больше не видно.
Файл урока (или папка теста) остаётся, если не задан --delete-file или на него
ссылается другой урок.

  --force        удалить урок, хотя на него ссылаются строки журнала
  --delete-file  удалить и его файл или папку теста, если на них не ссылается
                 другой урок
  --server CONNINFO  строка урока — в этой базе данных на сервере; его файлы
                 по-прежнему лежат в DIR

Пример: uchebnik-admin lesson remove /srv/course 14 --delete-file
</translation>
    </message>
    <message>
        <source>Topic %1 &quot;%2&quot; has lesson %3 listed as &quot;%4&quot; already: the lesson list would show both as &quot;%4&quot; and open lesson %3 for either. To tell them apart, %5. Nothing was changed</source>
        <translation>В теме %1 «%2» уже есть урок %3 в списке как «%4»: список уроков показал бы оба как «%4» и для любого открывал бы урок %3. Чтобы их различить, %5. Ничего не изменено</translation>
    </message>
    <message>
        <source>Discipline %1 &quot;%2&quot; has topic %3 &quot;%4&quot; already: the topic list would open topic %3 for both; give the new topic another name. Nothing was changed</source>
        <translation>В дисциплине %1 «%2» уже есть тема %3 «%4»: список тем открывал бы для обеих тему %3; дайте новой теме другое название. Ничего не изменено</translation>
    </message>
    <message>
        <source>Speciality %1 &quot;%2&quot; has discipline %3 &quot;%4&quot; already: the discipline list would open discipline %3 for both; give the new discipline another name. Nothing was changed</source>
        <translation>У специальности %1 «%2» уже есть дисциплина %3 «%4»: список дисциплин открывал бы для обеих дисциплину %3; дайте новой дисциплине другое название. Ничего не изменено</translation>
    </message>
    <message numerus="yes">
        <source>&quot;%1&quot; has no question page %2: the questions are counted from 1.htm up to the first missing page, so the test would ask only %n of them. Add the missing pages or number the pages without a gap. Nothing was changed</source>
        <translation>
            <numerusform>В «%1» нет страницы вопроса %2: вопросы считаются от 1.htm до первой недостающей страницы, поэтому тест задавал бы только %n из них. Добавьте недостающие страницы или пронумеруйте страницы без пропусков. Ничего не изменено</numerusform>
            <numerusform>В «%1» нет страницы вопроса %2: вопросы считаются от 1.htm до первой недостающей страницы, поэтому тест задавал бы только %n из них. Добавьте недостающие страницы или пронумеруйте страницы без пропусков. Ничего не изменено</numerusform>
            <numerusform>В «%1» нет страницы вопроса %2: вопросы считаются от 1.htm до первой недостающей страницы, поэтому тест задавал бы только %n из них. Добавьте недостающие страницы или пронумеруйте страницы без пропусков. Ничего не изменено</numerusform>
        </translation>
    </message>
    <message>
        <source>speciality %1?</source>
        <translation>специальность %1?</translation>
    </message>
    <message numerus="yes">
        <source>%n students</source>
        <translation>
            <numerusform>%n студент</numerusform>
            <numerusform>%n студента</numerusform>
            <numerusform>%n студентов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n groups
</source>
        <translation>
            <numerusform>%n группа
</numerusform>
            <numerusform>%n группы
</numerusform>
            <numerusform>%n групп
</numerusform>
        </translation>
    </message>
    <message>
        <source>list the groups</source>
        <translation>показать группы</translation>
    </message>
    <message>
        <source>Lists every group (table gruppa), tab-separated: code, name, speciality and the
number of students, groups without students too.

  --server CONNINFO  in place of DIR: the groups of that server database

Example: uchebnik-admin group list /srv/course
</source>
        <translation>Показывает все группы (таблица gruppa) через табуляцию: код, название, специальность
и число студентов, в том числе группы без студентов.

  --server CONNINFO  вместо DIR: группы этой базы данных на сервере

Пример: uchebnik-admin group list /srv/course
</translation>
    </message>
    <message>
        <source>The keys are loaded into a classroom server: give --server CONNINFO.</source>
        <translation>Ключи загружаются на сервер класса: укажите --server CONNINFO.</translation>
    </message>
    <message>
        <source>A FOLDER is the key of one lesson: give --lesson NN before it.</source>
        <translation>Папка FOLDER — ключ одного урока: укажите перед ней --lesson NN.</translation>
    </message>
    <message>
        <source>Lesson %1 is not a test with a folder; only tests have answer keys.</source>
        <translation>Урок %1 — не тест с папкой; ключи ответов есть только у тестов.</translation>
    </message>
    <message numerus="yes">
        <source>Loaded %n answer key(s) into the server, where students cannot read them.
</source>
        <translation>
            <numerusform>На сервер загружен %n ключ ответов; студенты не могут его там прочитать.
</numerusform>
            <numerusform>На сервер загружено %n ключа ответов; студенты не могут их там прочитать.
</numerusform>
            <numerusform>На сервер загружено %n ключей ответов; студенты не могут их там прочитать.
</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1 deleted
</source>
        <translation>  %1 удалён
</translation>
    </message>
    <message>
        <source>%1 could not be deleted; delete it by hand: students can read it.</source>
        <translation>%1 не удалось удалить; удалите его вручную: студенты могут его прочитать.</translation>
    </message>
    <message>
        <source>load the answer keys of a classroom server&apos;s tests</source>
        <translation>загрузить ключи ответов тестов на сервер класса</translation>
    </message>
    <message>
        <source>On a classroom server the answer keys live on the server, where the students&apos; logins
cannot read them, and the server grades the tests. Loads the key of every test
lesson from its folder&apos;s otwet.txt under DIR (a course moved from a workstation
store), or with --lesson NN the key of that lesson only, from FOLDER&apos;s otwet.txt
when FOLDER is given (a teacher&apos;s edited copy). Several lessons may share a test
folder and its key. Exit code 1 when a test got no key.

  --lesson NN   only the test lesson NN
  --remove      delete the loaded otwet.txt files afterwards: students can read
                the content root

Example: uchebnik-admin key load /srv/course --server &quot;host=classroom dbname=uchebnik&quot; --remove
</source>
        <translation>На сервере класса ключи ответов хранятся на сервере, где учётные записи студентов
не могут их прочитать, и тесты оценивает сервер. Загружает ключ каждого теста из
файла otwet.txt его папки в DIR (курс, перенесённый из базы рабочего места), а с
--lesson NN — ключ только этого урока, из otwet.txt папки FOLDER, если она указана
(исправленная копия преподавателя). Несколько уроков могут делить одну папку теста
и её ключ. Код выхода 1, если какой-то тест остался без ключа.

  --lesson NN   только тест урока NN
  --remove      затем удалить загруженные файлы otwet.txt: студенты могут читать
                папку курса

Пример: uchebnik-admin key load /srv/course --server &quot;host=classroom dbname=uchebnik&quot; --remove
</translation>
    </message>
    <message>
        <source>The answer key went to the server, not into the course folder: students cannot read it there.
</source>
        <translation>Ключ ответов загружен на сервер, а не в папку курса: там студенты не могут его прочитать.
</translation>
    </message>
    <message>
        <source>the answer key is loaded into the server, but %1 is still in the course folder, where students can read it; &quot;uchebnik-admin key load&quot; with --remove deletes it</source>
        <translation>ключ ответов загружен на сервер, но %1 всё ещё лежит в папке курса, где студенты могут его прочитать; его удалит &quot;uchebnik-admin key load&quot; с --remove</translation>
    </message>
</context>
<context>
    <name>CourseCheck</name>
    <message>
        <source>the page cannot be read: %1</source>
        <translation>страницу не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>the page declares no charset and is not UTF-8, and its encoding cannot be told; the textbook shows it as windows-1251</source>
        <translation>в странице не объявлена кодировка, она не в UTF-8, и её кодировку определить нельзя; учебник покажет её как windows-1251</translation>
    </message>
    <message>
        <source>the page declares no charset and its text is %1, not UTF-8 or windows-1251: the textbook shows it as garbage; convert it or declare &lt;meta charset=&quot;%1&quot;&gt;</source>
        <translation>в странице не объявлена кодировка, а её текст в %1, не в UTF-8 и не в windows-1251: учебник покажет нечитаемые символы; перекодируйте её или объявите &lt;meta charset=«%1»&gt;</translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; names no file</source>
        <translation>%1 «%2»: такого файла нет</translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; matches &quot;%3&quot; only when letter case is ignored; the file may not be found on a case-sensitive file system</source>
        <translation>%1 «%2»: совпадает с «%3» только без учёта регистра букв; на файловой системе, различающей регистр, файл может не найтись</translation>
    </message>
    <message>
        <source>the player cannot play it: %1</source>
        <translation>проигрыватель не может его воспроизвести: %1</translation>
    </message>
    <message>
        <source>a video lesson without a picture: the file holds sound only, and the video window stays empty</source>
        <translation>видеоурок без изображения: в файле только звук, и окно видео останется пустым</translation>
    </message>
    <message>
        <source>kol_wo is empty: the test window cannot start the test</source>
        <translation>число вопросов (kol_wo) не указано: окно теста не сможет начать тест</translation>
    </message>
    <message>
        <source>kol_wo is %1: a test needs at least one question page</source>
        <translation>число вопросов (kol_wo) равно %1: тесту нужна хотя бы одна страница вопроса</translation>
    </message>
    <message>
        <source>question page %1: </source>
        <translation>страница вопроса %1: </translation>
    </message>
    <message numerus="yes">
        <source>question pages missing: %1 (kol_wo is %2)</source>
        <translation>
            <numerusform>нет страницы вопроса %1 (число вопросов — %2)</numerusform>
            <numerusform>нет страниц вопросов %1 (число вопросов — %2)</numerusform>
            <numerusform>нет страниц вопросов %1 (число вопросов — %2)</numerusform>
        </translation>
    </message>
    <message>
        <source>question pages found only when letter case is ignored: %1</source>
        <translation>страницы вопросов, найденные только без учёта регистра букв: %1</translation>
    </message>
    <message numerus="yes">
        <source>question pages beyond kol_wo %1 are never asked: %2</source>
        <translation>
            <numerusform>страница вопроса %2 лежит за числом вопросов %1 и никогда не задаётся</numerusform>
            <numerusform>страницы вопросов %2 лежат за числом вопросов %1 и никогда не задаются</numerusform>
            <numerusform>страницы вопросов %2 лежат за числом вопросов %1 и никогда не задаются</numerusform>
        </translation>
    </message>
    <message>
        <source>the answer key &quot;%1&quot; is missing</source>
        <translation>нет файла ответов «%1»</translation>
    </message>
    <message>
        <source>the answer key is found only as &quot;%1&quot; when letter case is ignored</source>
        <translation>файл ответов найден только как «%1» без учёта регистра букв</translation>
    </message>
    <message>
        <source>the answer key &quot;%1&quot; cannot be read: %2</source>
        <translation>файл ответов «%1» не удаётся прочитать: %2</translation>
    </message>
    <message numerus="yes">
        <source>key lines longer than %1 characters may wrap in the test window&apos;s key memo and shift the answers after them: lines %2</source>
        <translation>
            <numerusform>строки ключа длиннее %1 символов могут переноситься в поле ключа окна теста и сдвигать ответы после них: строка %2</numerusform>
            <numerusform>строки ключа длиннее %1 символов могут переноситься в поле ключа окна теста и сдвигать ответы после них: строки %2</numerusform>
            <numerusform>строки ключа длиннее %1 символов могут переноситься в поле ключа окна теста и сдвигать ответы после них: строки %2</numerusform>
        </translation>
    </message>
    <message>
        <source>a test names a folder of question pages, and this is a file</source>
        <translation>тест ссылается на папку страниц вопросов, а это файл</translation>
    </message>
    <message>
        <source>it names a folder, not a file</source>
        <translation>он ссылается на папку, а не на файл</translation>
    </message>
    <message>
        <source>the lesson has no topic (kod_tema is empty): no lesson list shows it</source>
        <translation>у урока не указана тема: его не покажет ни один список уроков</translation>
    </message>
    <message>
        <source>its topic %1 is not in table tema: no lesson list shows it</source>
        <translation>его темы %1 нет в базе: его не покажет ни один список уроков</translation>
    </message>
    <message>
        <source>the lesson has no discipline (kod_disz is empty): the journal never shows its rows</source>
        <translation>у урока не указана дисциплина: журнал никогда не покажет его строки</translation>
    </message>
    <message>
        <source>its discipline %1 is not in table disciplina: the journal never shows its rows</source>
        <translation>его дисциплины %1 нет в базе: журнал никогда не покажет его строки</translation>
    </message>
    <message>
        <source>the lesson has no kind (wid is empty): no lesson list shows it</source>
        <translation>у урока нет вида занятий (wid пусто): его не покажет ни один список уроков</translation>
    </message>
    <message>
        <source>its kind %1 is not in table wid: no lesson list shows it</source>
        <translation>его вида занятий %1 нет в базе: его не покажет ни один список уроков</translation>
    </message>
    <message>
        <source>n_uroka is %1, not its nn %2: its visits are written with nn and the journal window looks them up by n_uroka, so they never show under this lesson</source>
        <translation>номер урока в журнале (n_uroka) равен %1, а не его номеру %2: посещения записываются с номером урока, а окно журнала ищет их по n_uroka, поэтому под этим уроком они никогда не видны</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>the test names no folder (Path_f is empty)</source>
        <translation>у теста не указана папка</translation>
    </message>
    <message>
        <source>the lesson names no file: picking it opens nothing</source>
        <translation>урок не указывает файл: при его выборе ничего не откроется</translation>
    </message>
    <message>
        <source>the path leads out of the content root to &quot;%1&quot;: the course breaks when its folder is copied or shared</source>
        <translation>путь выводит из корневой папки курса в «%1»: курс сломается, если его папку скопировать или открыть в общий доступ</translation>
    </message>
    <message>
        <source>the test folder does not exist</source>
        <translation>папки теста нет</translation>
    </message>
    <message>
        <source>no such file under the content root</source>
        <translation>такого файла нет в корневой папке курса</translation>
    </message>
    <message>
        <source>found only as &quot;%1&quot; when letter case is ignored: the course breaks when it is copied to a case-sensitive share</source>
        <translation>найден только как «%1» без учёта регистра букв: курс сломается, если его скопировать на общий ресурс, различающий регистр</translation>
    </message>
    <message>
        <source>topic %1 &quot;%2&quot;: its discipline %3 is not in table disciplina, so no list shows it</source>
        <translation>тема %1 «%2»: её дисциплины %3 нет в базе, поэтому её не покажет ни один список</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(пусто)</translation>
    </message>
    <message>
        <source>discipline %1 &quot;%2&quot; is offered to no speciality: no student sees it</source>
        <translation>дисциплина %1 «%2» не предложена ни одной специальности: её не увидит ни один студент</translation>
    </message>
    <message>
        <source>group %1 &quot;%2&quot;: its speciality %3 is not in table spec, so its students cannot sign in</source>
        <translation>группа %1 «%2»: её специальности %3 нет в базе, поэтому её студенты не смогут войти в учебник</translation>
    </message>
    <message>
        <source>student %1 &quot;%2&quot;: the group %3 is not in table gruppa, so the student cannot sign in</source>
        <translation>студент %1 «%2»: группы %3 нет в базе, поэтому студент не сможет войти в учебник</translation>
    </message>
    <message>
        <source>student %1 &quot;%2&quot; has no password and cannot sign in; set one with &quot;uchebnik-admin passwd&quot;</source>
        <translation>у студента %1 «%2» нет пароля, и он не сможет войти в учебник; задайте пароль командой &quot;uchebnik-admin passwd&quot;</translation>
    </message>
    <message>
        <source>students %1 share one password: the sign-in finds only one of them; give the others their own with &quot;uchebnik-admin passwd&quot;</source>
        <translation>у студентов %1 один и тот же пароль: при входе в учебник программа находит только одного из них; задайте остальным собственные пароли командой &quot;uchebnik-admin passwd&quot;</translation>
    </message>
    <message>
        <source>discipline %1?</source>
        <translation>дисциплина %1?</translation>
    </message>
    <message>
        <source>topic %1?</source>
        <translation>тема %1?</translation>
    </message>
    <message>
        <source>kind %1?</source>
        <translation>вид занятий %1?</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>error</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>предупреждение</translation>
    </message>
    <message>
        <source>lesson %1 (%2)</source>
        <translation>урок %1 (%2)</translation>
    </message>
    <message>
        <source>Checking lessons</source>
        <translation>Проверка уроков</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder; give the course folder (the content root).</source>
        <translation>«%1» — не папка; укажите папку курса (корневую папку курса).</translation>
    </message>
    <message>
        <source>check a course before class: files, pages, media, tests, rows</source>
        <translation>проверить курс перед занятием: файлы, страницы, медиа, тесты, строки</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>рисунок</translation>
    </message>
    <message>
        <source>style sheet</source>
        <translation>таблица стилей</translation>
    </message>
    <message>
        <source>script</source>
        <translation>сценарий</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>фрейм</translation>
    </message>
    <message>
        <source>link</source>
        <translation>ссылка</translation>
    </message>
    <message>
        <source>embedded file</source>
        <translation>встроенный файл</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>звук</translation>
    </message>
    <message>
        <source>video</source>
        <translation>видео</translation>
    </message>
    <message>
        <source>media file</source>
        <translation>медиафайл</translation>
    </message>
    <message>
        <source>linked file</source>
        <translation>связанный файл</translation>
    </message>
    <message numerus="yes">
        <source>the answer key has %n lines beyond kol_wo %1, which no question reads</source>
        <translation>
            <numerusform>в файле ответов %n строка сверх числа вопросов %1, её не читает ни один вопрос</numerusform>
            <numerusform>в файле ответов %n строки сверх числа вопросов %1, их не читает ни один вопрос</numerusform>
            <numerusform>в файле ответов %n строк сверх числа вопросов %1, их не читает ни один вопрос</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows name no lesson (nn_uroka is empty); the journal window hides them</source>
        <translation>
            <numerusform>%n строка журнала не указывает на урок; окно журнала её не показывает</numerusform>
            <numerusform>%n строки журнала не указывают на урок; окно журнала их не показывает</numerusform>
            <numerusform>%n строк журнала не указывают на урок; окно журнала их не показывает</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows name lesson %1, and no lesson has n_uroka %1; the journal window hides them</source>
        <translation>
            <numerusform>%n строка журнала указывает на урок %1, а урока с таким номером нет; окно журнала её не показывает</numerusform>
            <numerusform>%n строки журнала указывают на урок %1, а урока с таким номером нет; окно журнала их не показывает</numerusform>
            <numerusform>%n строк журнала указывают на урок %1, а урока с таким номером нет; окно журнала их не показывает</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n journal rows belong to student %1, who is not in table fio_student; the journal window hides them</source>
        <translation>
            <numerusform>%n строка журнала принадлежит студенту %1, которого нет в базе; окно журнала её не показывает</numerusform>
            <numerusform>%n строки журнала принадлежат студенту %1, которого нет в базе; окно журнала их не показывает</numerusform>
            <numerusform>%n строк журнала принадлежат студенту %1, которого нет в базе; окно журнала их не показывает</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2.
</source>
        <translation>%1, %2.
</translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n предупреждение</numerusform>
            <numerusform>%n предупреждения</numerusform>
            <numerusform>%n предупреждений</numerusform>
        </translation>
    </message>
    <message>
        <source>Rolled back a write that was cut off (the journal %1 left by a program that ended mid-write); students who may only read can open the store again.
</source>
        <translation>Откачена прерванная запись (журнал %1 оставила программа, завершившаяся посреди записи); студенты, которым разрешено только чтение, снова могут открыть базу.
</translation>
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
windows would miss; a store or folder that only its owner may write (the
students&apos; textbook must write the journal).

Exit code 0 when there is no error (warnings allowed), 1 when there is one.

  --json       one JSON object per line with the keys severity, code (stable),
               nn, path and message
  --no-cache   decode every medium again and leave the cache alone
  --unix-group NAME  the group of the students&apos; accounts, for the commands
               that let it write (default: the folder&apos;s group)
  --server CONNINFO  read the rows from that server database; the files are
               still looked up in DIR

Example: uchebnik-admin check /srv/course
</source>
        <translation>Обходит весь курс в DIR так, как его читают окна учебника, и сообщает о каждой
проблеме одной строкой: серьёзность, nn урока, дисциплина &gt; тема &gt; вид занятий,
путь и что не так. Файлы уроков ищутся так же, как в учебнике (разделитель &quot;\&quot;,
регистр букв не учитывается, если точного имени нет); у страниц проверяются
кодировка и файлы, на которые они ссылаются; аудио и видео декодируются через
GStreamer (параллельно, с запоминанием по пути, размеру и времени в файле кэша
%1); тесты сверяются с kol_wo и файлом ответов;
проверяются строки уроков, тем, студентов и журнала, которые окна пропустили бы,
и база или папка, в которую может писать только владелец (учебник студентов
должен записывать журнал).

Код завершения 0, если ошибок нет (предупреждения допускаются), 1, если есть.

  --json       по одному объекту JSON в строке с ключами severity, code
               (постоянный), nn, path и message
  --no-cache   декодировать все медиафайлы заново и не трогать кэш
  --unix-group NAME  группа учётных записей студентов для команд, дающих ей
               право записи (по умолчанию группа папки)
  --server CONNINFO  читать строки из этой базы данных на сервере; файлы
               по-прежнему ищутся в DIR

Пример: uchebnik-admin check /srv/course
</translation>
    </message>
    <message>
        <source>the link &quot;%1&quot; names no file; following it shows the program&apos;s page for a missing file</source>
        <translation>ссылка «%1» не указывает ни на какой файл; переход по ней покажет страницу программы об отсутствующем файле</translation>
    </message>
    <message>
        <source>%1; give one of them another name</source>
        <translation>%1; дайте одной из них другое название</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>the page is larger than %1: the check does not read it, and a page that large hardly opens in the textbook</source>
        <translation>страница больше %1: проверка её не читает, а такую большую страницу учебник едва ли откроет</translation>
    </message>
    <message>
        <source>the answer key &quot;%1&quot; is larger than %2: the test window reads no more than that, and the check does not read it</source>
        <translation>файл ответов «%1» больше %2: окно теста читает не больше этого, а проверка его не читает</translation>
    </message>
    <message>
        <source>the file cannot be read: %1</source>
        <translation>файл не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>the answer key is not on the server, which grades the test: the test window cannot start it; load it with &quot;uchebnik-admin key load&quot;</source>
        <translation>ключа ответов нет на сервере, который оценивает тест: окно теста не сможет его начать; загрузите ключ командой &quot;uchebnik-admin key load&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lies in the course folder, where students can read it; the server holds the key: &quot;uchebnik-admin key load&quot; with --remove deletes it</source>
        <translation>«%1» лежит в папке курса, где студенты могут его прочитать; ключ хранится на сервере: его удалит &quot;uchebnik-admin key load&quot; с --remove</translation>
    </message>
    <message>
        <source>&quot;%1&quot; differs from the key on the server, which grades the test: load the right one with &quot;uchebnik-admin key load&quot;</source>
        <translation>«%1» отличается от ключа на сервере, который оценивает тест: загрузите верный командой &quot;uchebnik-admin key load&quot;</translation>
    </message>
    <message>
        <source>line %1 is empty</source>
        <translation>строка %1 пуста</translation>
    </message>
    <message>
        <source>line %1: Cyrillic letter &quot;%2&quot; instead of Latin %3</source>
        <translation>строка %1: русская буква «%2» вместо латинской %3</translation>
    </message>
    <message>
        <source>line %1: lowercase &quot;%2&quot; where a capital %3 is needed</source>
        <translation>строка %1: строчная «%2» — нужна заглавная %3</translation>
    </message>
    <message>
        <source>line %1 holds no capital letter A-E: &quot;%2&quot;</source>
        <translation>строка %1: нет заглавной латинской буквы A–E: «%2»</translation>
    </message>
    <message>
        <source>the answer key is empty: no question has a right answer</source>
        <translation>файл ответов пуст: ни у одного вопроса нет правильного ответа</translation>
    </message>
    <message numerus="yes">
        <source>the key ends after line %1: lines %2 are missing</source>
        <translation>
            <numerusform>файл ответов заканчивается на строке %1: нет строки %2</numerusform>
            <numerusform>файл ответов заканчивается на строке %1: нет строк %2</numerusform>
            <numerusform>файл ответов заканчивается на строке %1: нет строк %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CourseFileText</name>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>it is a folder, not a regular file</source>
        <translation>это папка, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a FIFO, not a regular file</source>
        <translation>это именованный канал (FIFO), а не обычный файл</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>это устройство, а не обычный файл</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>это сокет, а не обычный файл</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 МиБ</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 КиБ</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n байт</numerusform>
            <numerusform>%n байта</numerusform>
            <numerusform>%n байт</numerusform>
        </translation>
    </message>
    <message>
        <source>it is larger than %1</source>
        <translation>его размер больше %1</translation>
    </message>
</context>
<context>
    <name>DemoCourseWriter</name>
    <message>
        <source>Cannot create folder %1</source>
        <translation>Не удаётся создать папку %1</translation>
    </message>
    <message>
        <source>Cannot read built-in file %1</source>
        <translation>Не удаётся прочитать встроенный файл %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>No folder given for the demo course</source>
        <translation>Не указана папка для демонстрационного курса</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>%1 already holds a course store (%2); choose an empty folder</source>
        <translation>В %1 уже есть база курса (%2); выберите пустую папку</translation>
    </message>
    <message>
        <source>The demo course files are missing from this build</source>
        <translation>В этой сборке нет файлов демонстрационного курса</translation>
    </message>
    <message>
        <source>The demo test folder is missing from this build</source>
        <translation>В этой сборке нет папки демонстрационного теста</translation>
    </message>
    <message>
        <source>Cannot write the demo course: %1</source>
        <translation>Не удаётся записать демонстрационный курс: %1</translation>
    </message>
    <message>
        <source>Cannot write the demo course (%1)</source>
        <translation>Не удаётся записать демонстрационный курс (%1)</translation>
    </message>
</context>
<context>
    <name>DuplicateCodes</name>
    <message>
        <source>Rows share codes that must name one row each:
%1
%2</source>
        <translation>У нескольких строк один код, который должен называть одну строку:
%1
%2</translation>
    </message>
    <message>
        <source>(no name)</source>
        <translation>(без названия)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>«%1»</translation>
    </message>
    <message numerus="yes">
        <source>%n students share the student code %1: %2</source>
        <translation>
            <numerusform>у %n студента один код студента %1: %2</numerusform>
            <numerusform>у %n студентов один код студента %1: %2</numerusform>
            <numerusform>у %n студентов один код студента %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n specialities share the code %1: %2</source>
        <translation>
            <numerusform>у %n специальности один код специальности %1: %2</numerusform>
            <numerusform>у %n специальностей один код специальности %1: %2</numerusform>
            <numerusform>у %n специальностей один код специальности %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n groups share the group code %1: %2</source>
        <translation>
            <numerusform>у %n группы один код группы %1: %2</numerusform>
            <numerusform>у %n групп один код группы %1: %2</numerusform>
            <numerusform>у %n групп один код группы %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n disciplines share the code %1: %2</source>
        <translation>
            <numerusform>у %n дисциплины один код дисциплины %1: %2</numerusform>
            <numerusform>у %n дисциплин один код дисциплины %1: %2</numerusform>
            <numerusform>у %n дисциплин один код дисциплины %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n topics share the topic code %1: %2</source>
        <translation>
            <numerusform>у %n темы один код темы %1: %2</numerusform>
            <numerusform>у %n тем один код темы %1: %2</numerusform>
            <numerusform>у %n тем один код темы %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lesson kinds share the code %1: %2</source>
        <translation>
            <numerusform>у %n вида занятий один код вида %1: %2</numerusform>
            <numerusform>у %n видов занятий один код вида %1: %2</numerusform>
            <numerusform>у %n видов занятий один код вида %1: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lessons share the lesson number %1: %2</source>
        <translation>
            <numerusform>у %n урока один номер урока %1: %2</numerusform>
            <numerusform>у %n уроков один номер урока %1: %2</numerusform>
            <numerusform>у %n уроков один номер урока %1: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>the journal takes them for one student; keep the code for one of them and give the others codes of their own</source>
        <translation>журнал принимает их за одного студента; оставьте этот код одному из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the lists take them for one speciality; keep the code for one of them and give the others codes of their own</source>
        <translation>списки принимают их за одну специальность; оставьте этот код одной из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the lists take them for one group; keep the code for one of them and give the others codes of their own</source>
        <translation>списки принимают их за одну группу; оставьте этот код одной из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the lists take them for one discipline; keep the code for one of them and give the others codes of their own</source>
        <translation>списки принимают их за одну дисциплину; оставьте этот код одной из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the lists take them for one topic; keep the code for one of them and give the others codes of their own</source>
        <translation>списки принимают их за одну тему; оставьте этот код одной из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the lists take them for one lesson kind; keep the code for one of them and give the others codes of their own</source>
        <translation>списки принимают их за один вид занятий; оставьте этот код одному из них, а остальным дайте собственные коды</translation>
    </message>
    <message>
        <source>the journal takes their visits and grades for one lesson&apos;s; keep the number for one of them and give the others numbers of their own</source>
        <translation>журнал принимает их посещения и оценки за один урок; оставьте этот номер одному из них, а остальным дайте собственные номера</translation>
    </message>
</context>
<context>
    <name>ItemAnalysis</name>
    <message>
        <source>lesson</source>
        <translation>урок</translation>
    </message>
    <message>
        <source>question</source>
        <translation>вопрос</translation>
    </message>
    <message>
        <source>drawn</source>
        <translation>выпал</translation>
    </message>
    <message>
        <source>right</source>
        <translation>верно</translation>
    </message>
    <message>
        <source>facility</source>
        <translation>доля верных</translation>
    </message>
    <message>
        <source>discrimination</source>
        <translation>различение</translation>
    </message>
    <message>
        <source>no choice</source>
        <translation>без ответа</translation>
    </message>
    <message>
        <source>key</source>
        <translation>ключ</translation>
    </message>
</context>
<context>
    <name>JournalExport</name>
    <message>
        <source>student</source>
        <translation>студент</translation>
    </message>
    <message>
        <source>discipline</source>
        <translation>дисциплина</translation>
    </message>
    <message>
        <source>topic</source>
        <translation>тема</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>вид занятий</translation>
    </message>
    <message>
        <source>date</source>
        <translation>дата</translation>
    </message>
    <message>
        <source>grade</source>
        <translation>оценка</translation>
    </message>
</context>
<context>
    <name>LegacyImport</name>
    <message>
        <source>The folder &quot;%1&quot; holds table %2 more than once (%3); keep one of them.</source>
        <translation>В папке «%1» таблица %2 есть несколько раз (%3); оставьте одну из них.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is not a complete course folder: table %2 is missing. Copy the whole course folder, with every .db and .mb file.</source>
        <translation>Папка «%1» — неполная папка курса: нет таблицы %2. Скопируйте папку курса целиком, со всеми файлами .db и .mb.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is not a complete course folder: tables %2 are missing. Copy the whole course folder, with every .db and .mb file.</source>
        <translation>Папка «%1» — неполная папка курса: нет таблиц %2. Скопируйте папку курса целиком, со всеми файлами .db и .mb.</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; has none of the fields of %2 (%3); is it the right file?</source>
        <translation>В таблице «%1» нет ни одного поля таблицы %2 (%3); тот ли это файл?</translation>
    </message>
    <message>
        <source>table %1 has no field %2; it is left empty.</source>
        <translation>в таблице %1 нет поля %2; оно остаётся пустым.</translation>
    </message>
    <message>
        <source>table %1: field %2 not used by the textbook, not imported.</source>
        <translation>таблица %1: поле %2 учебником не используется и не импортируется.</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot;, record %2, field %3 (%4): %5.</source>
        <translation>Таблица «%1», запись %2, поле %3 (%4): %5.</translation>
    </message>
    <message>
        <source>%1 is not a whole number</source>
        <translation>%1 — не целое число</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation>«%1» — не целое число</translation>
    </message>
    <message>
        <source>the textbook needs a whole number here</source>
        <translation>здесь учебнику нужно целое число</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date (DD.MM.YYYY)</source>
        <translation>«%1» — не дата (ДД.ММ.ГГГГ)</translation>
    </message>
    <message>
        <source>the textbook needs a date here</source>
        <translation>здесь учебнику нужна дата</translation>
    </message>
    <message>
        <source>the value is not a valid date</source>
        <translation>значение — недопустимая дата</translation>
    </message>
    <message>
        <source>students %1 share one password; the sign-in finds the first of them only. Give them their own with &quot;uchebnik-admin passwd&quot;.</source>
        <translation>у студентов %1 один и тот же пароль; при входе в учебник программа находит только первого из них. Задайте им собственные пароли командой &quot;uchebnik-admin passwd&quot;.</translation>
    </message>
    <message>
        <source>The passwords could not be hashed: %1.</source>
        <translation>Не удалось захешировать пароли: %1.</translation>
    </message>
    <message>
        <source>The course folder &quot;%1&quot; does not exist or is not a folder; give the folder that holds the .db tables.</source>
        <translation>Папки курса «%1» нет, или это не папка; укажите папку, в которой лежат таблицы .db.</translation>
    </message>
    <message>
        <source>Code page %1 is not known to this system; give one such as 1251 or 866.</source>
        <translation>Кодовая страница %1 этой системе неизвестна; укажите, например, 1251 или 866.</translation>
    </message>
    <message>
        <source>table %1 names no code page; its text was read as %2 (give --codepage if that is wrong).</source>
        <translation>в таблице %1 не указана кодовая страница; её текст прочитан как %2 (если это неверно, задайте --codepage).</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; names code page %2, which this system cannot convert; give the right one with --codepage.</source>
        <translation>В таблице «%1» указана кодовая страница %2, которую эта система не умеет преобразовывать; задайте правильную в --codepage.</translation>
    </message>
    <message numerus="yes">
        <source>table %1: %n bytes are not text of code page %2 and were replaced by � (give --codepage if the code page is wrong).</source>
        <translation>
            <numerusform>таблица %1: %n байт не является текстом в кодовой странице %2 и заменён на � (если кодовая страница неверна, задайте --codepage).</numerusform>
            <numerusform>таблица %1: %n байта не являются текстом в кодовой странице %2 и заменены на � (если кодовая страница неверна, задайте --codepage).</numerusform>
            <numerusform>таблица %1: %n байт не являются текстом в кодовой странице %2 и заменены на � (если кодовая страница неверна, задайте --codepage).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lessons name a file or test folder that is not in &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n урок ссылается на файл или папку теста, которых нет в «%1».</numerusform>
            <numerusform>%n урока ссылаются на файл или папку теста, которых нет в «%1».</numerusform>
            <numerusform>%n уроков ссылаются на файл или папку теста, которых нет в «%1».</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the other can never be opened; &quot;uchebnik-admin check&quot; tells how to tell them apart.</source>
        <translation>%1: вторая строка списка не откроется никогда; как их различить, подскажет &quot;uchebnik-admin check&quot;.</translation>
    </message>
    <message numerus="yes">
        <source>%n answer keys were loaded into the server; their otwet.txt files are still in &quot;%1&quot;, where students can read them: &quot;uchebnik-admin key load&quot; with --remove deletes them.</source>
        <translation>
            <numerusform>%n ключ ответов загружен на сервер; его файл otwet.txt всё ещё лежит в «%1», где студенты могут его прочитать: его удалит &quot;uchebnik-admin key load&quot; с --remove.</numerusform>
            <numerusform>%n ключа ответов загружены на сервер; их файлы otwet.txt всё ещё лежат в «%1», где студенты могут их прочитать: их удалит &quot;uchebnik-admin key load&quot; с --remove.</numerusform>
            <numerusform>%n ключей ответов загружено на сервер; их файлы otwet.txt всё ещё лежат в «%1», где студенты могут их прочитать: их удалит &quot;uchebnik-admin key load&quot; с --remove.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot write table %1</source>
        <translation>Не удаётся записать таблицу %1</translation>
    </message>
</context>
<context>
    <name>LegacyTables</name>
    <message>
        <source>Code page %1 is not known to this system; give one such as 1251 or 866 with --codepage.</source>
        <translation>Кодовая страница %1 этой системе неизвестна; задайте в --codepage, например, 1251 или 866.</translation>
    </message>
    <message>
        <source>alpha</source>
        <translation>строка</translation>
    </message>
    <message>
        <source>date</source>
        <translation>дата</translation>
    </message>
    <message>
        <source>short</source>
        <translation>короткое целое</translation>
    </message>
    <message>
        <source>long integer</source>
        <translation>длинное целое</translation>
    </message>
    <message>
        <source>money</source>
        <translation>денежное</translation>
    </message>
    <message>
        <source>number</source>
        <translation>число</translation>
    </message>
    <message>
        <source>logical</source>
        <translation>логическое</translation>
    </message>
    <message>
        <source>memo</source>
        <translation>memo</translation>
    </message>
    <message>
        <source>binary</source>
        <translation>двоичное</translation>
    </message>
    <message>
        <source>formatted memo</source>
        <translation>форматированное memo</translation>
    </message>
    <message>
        <source>graphic</source>
        <translation>графическое</translation>
    </message>
    <message>
        <source>time</source>
        <translation>время</translation>
    </message>
    <message>
        <source>timestamp</source>
        <translation>дата и время</translation>
    </message>
    <message>
        <source>autoincrement</source>
        <translation>автоинкремент</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>байты</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестный тип</translation>
    </message>
    <message numerus="yes">
        <source>the file is too short to be a Paradox table (%n bytes)</source>
        <translation>
            <numerusform>файл слишком короткий для таблицы Paradox (%n байт)</numerusform>
            <numerusform>файл слишком короткий для таблицы Paradox (%n байта)</numerusform>
            <numerusform>файл слишком короткий для таблицы Paradox (%n байт)</numerusform>
        </translation>
    </message>
    <message>
        <source>it is not a Paradox data table (file type %1)</source>
        <translation>это не таблица данных Paradox (тип файла %1)</translation>
    </message>
    <message>
        <source>the header names an unknown file version (%1)</source>
        <translation>в заголовке указана неизвестная версия файла (%1)</translation>
    </message>
    <message>
        <source>the header names an unknown block size (%1)</source>
        <translation>в заголовке указан неизвестный размер блока (%1)</translation>
    </message>
    <message>
        <source>the header names an impossible record size (%1)</source>
        <translation>в заголовке указан невозможный размер записи (%1)</translation>
    </message>
    <message>
        <source>the header names an impossible number of fields (%1)</source>
        <translation>в заголовке указано невозможное число полей (%1)</translation>
    </message>
    <message>
        <source>the header names an impossible header size (%1)</source>
        <translation>в заголовке указан невозможный размер заголовка (%1)</translation>
    </message>
    <message>
        <source>the file ends inside its header (truncated: %1 of %2 header bytes)</source>
        <translation>файл обрывается внутри заголовка (обрезан: есть %1 из %2 байт заголовка)</translation>
    </message>
    <message>
        <source>the header is shorter than its version requires</source>
        <translation>заголовок короче, чем требует его версия</translation>
    </message>
    <message>
        <source>the table is encrypted (password-protected); remove its password in Paradox and copy the folder again</source>
        <translation>таблица зашифрована (защищена паролем); снимите пароль в Paradox и скопируйте папку заново</translation>
    </message>
    <message>
        <source>the field list does not fit in the header</source>
        <translation>список полей не помещается в заголовок</translation>
    </message>
    <message>
        <source>field %1 has an unknown type (0x%2)</source>
        <translation>у поля %1 неизвестный тип (0x%2)</translation>
    </message>
    <message>
        <source>field %1 (%2) has an impossible length (%3)</source>
        <translation>у поля %1 (%2) невозможная длина (%3)</translation>
    </message>
    <message>
        <source>the fields take %1 bytes but the header says a record has %2</source>
        <translation>поля занимают байт: %1, а по заголовку в записи их %2</translation>
    </message>
    <message>
        <source>the name of field %1 does not end inside the header</source>
        <translation>имя поля %1 не заканчивается внутри заголовка</translation>
    </message>
    <message>
        <source>field %1 has no name</source>
        <translation>у поля %1 нет имени</translation>
    </message>
    <message numerus="yes">
        <source>the header says %n records but the table has no data blocks</source>
        <translation>
            <numerusform>по заголовку в таблице %n запись, но блоков данных в ней нет</numerusform>
            <numerusform>по заголовку в таблице %n записи, но блоков данных в ней нет</numerusform>
            <numerusform>по заголовку в таблице %n записей, но блоков данных в ней нет</numerusform>
        </translation>
    </message>
    <message>
        <source>the block chain names block %1 of %2</source>
        <translation>цепочка блоков ссылается на блок %1 из %2</translation>
    </message>
    <message>
        <source>the block chain loops back to block %1</source>
        <translation>цепочка блоков замыкается на блок %1</translation>
    </message>
    <message>
        <source>data block %1 lies past the end of the file (truncated at %2 bytes)</source>
        <translation>блок данных %1 лежит за концом файла (файл обрезан, размер в байтах: %2)</translation>
    </message>
    <message>
        <source>data block %1 has an impossible fill (%2 bytes)</source>
        <translation>у блока данных %1 невозможное заполнение (в байтах: %2)</translation>
    </message>
    <message>
        <source>the header says %1 records but the data blocks hold %2</source>
        <translation>записей по заголовку: %1, а в блоках данных: %2</translation>
    </message>
    <message numerus="yes">
        <source>the memo file has no valid header (%n bytes)</source>
        <translation>
            <numerusform>у файла memo нет допустимого заголовка (%n байт)</numerusform>
            <numerusform>у файла memo нет допустимого заголовка (%n байта)</numerusform>
            <numerusform>у файла memo нет допустимого заголовка (%n байт)</numerusform>
        </translation>
    </message>
    <message>
        <source>record %1, field %2</source>
        <translation>запись %1, поле %2</translation>
    </message>
    <message>
        <source>the memo of %1 %2</source>
        <translation>текст memo (%1) %2</translation>
    </message>
    <message>
        <source>points outside the memo file</source>
        <translation>указывает за пределы файла memo</translation>
    </message>
    <message>
        <source>points to a memo block in an impossible way</source>
        <translation>указывает на блок memo невозможным образом</translation>
    </message>
    <message>
        <source>has another length in the memo file</source>
        <translation>имеет в файле memo другую длину</translation>
    </message>
    <message>
        <source>runs past the end of the memo file (truncated)</source>
        <translation>выходит за конец файла memo (файл обрезан)</translation>
    </message>
    <message>
        <source>points outside its memo block</source>
        <translation>указывает за пределы своего блока memo</translation>
    </message>
    <message>
        <source>points to a block that holds no memo</source>
        <translation>указывает на блок, в котором нет memo</translation>
    </message>
    <message>
        <source>Cannot read %1 &quot;%2&quot;: %3.</source>
        <translation>Не удаётся прочитать %1 «%2»: %3.</translation>
    </message>
    <message>
        <source>table</source>
        <comment>Cannot read %1</comment>
        <translation>таблицу</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; is damaged: %2.</source>
        <translation>Таблица «%1» повреждена: %2.</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; has memo fields but its memo file (.mb) is missing; copy it next to the table.</source>
        <translation>В таблице «%1» есть поля memo, но нет её файла memo (.mb); скопируйте его рядом с таблицей.</translation>
    </message>
    <message>
        <source>memo file</source>
        <comment>Cannot read %1</comment>
        <translation>файл memo</translation>
    </message>
    <message>
        <source>Memo file &quot;%1&quot; of table &quot;%2&quot; is damaged: %3.</source>
        <translation>Файл memo «%1» таблицы «%2» повреждён: %3.</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; cannot be read: %2.</source>
        <translation>Таблицу «%1» не удаётся прочитать: %2.</translation>
    </message>
    <message>
        <source>reading did not end within %1 s, the table is probably damaged</source>
        <translation>чтение не закончилось за %1 с, таблица, вероятно, повреждена</translation>
    </message>
    <message>
        <source>the table library failed on it (signal %1), the table is probably damaged</source>
        <translation>библиотека таблиц на ней аварийно завершилась (сигнал %1), таблица, вероятно, повреждена</translation>
    </message>
    <message>
        <source>it yields more data than a course table can hold</source>
        <translation>она даёт больше данных, чем может вместить таблица курса</translation>
    </message>
    <message>
        <source>no reader process could be started (%1)</source>
        <translation>не удалось запустить процесс чтения (%1)</translation>
    </message>
    <message>
        <source>the reader&apos;s answer is cut short</source>
        <translation>ответ процесса чтения оборван</translation>
    </message>
    <message>
        <source>the reader&apos;s answer is garbled</source>
        <translation>ответ процесса чтения искажён</translation>
    </message>
    <message>
        <source>the reader stopped early (exit code %1)</source>
        <translation>процесс чтения завершился раньше времени (код завершения %1)</translation>
    </message>
    <message>
        <source>Table &quot;%1&quot; declares %2 of data in its header, more than the %3 a course table may have; the table is probably damaged.</source>
        <translation>Таблица «%1» объявляет в заголовке %2 данных, больше допустимых для таблицы курса %3; таблица, вероятно, повреждена.</translation>
    </message>
</context>
<context>
    <name>ListTexts</name>
    <message>
        <source>disciplines %1 and %2 of speciality %3 &quot;%4&quot; are both named &quot;%5&quot;: the discipline list opens discipline %1 for either</source>
        <translation>дисциплины %1 и %2 специальности %3 «%4» обе называются «%5»: список дисциплин для любой из них открывает дисциплину %1</translation>
    </message>
    <message>
        <source>topics %1 and %2 of discipline %3 &quot;%4&quot; are both named &quot;%5&quot;: the topic list opens topic %1 for either</source>
        <translation>темы %1 и %2 дисциплины %3 «%4» обе называются «%5»: список тем для любой из них открывает тему %1</translation>
    </message>
    <message>
        <source>lessons %1 and %2 of topic %3 &quot;%4&quot; are both listed as &quot;%5&quot;: the lesson list opens lesson %1 for either</source>
        <translation>уроки %1 и %2 темы %3 «%4» оба значатся в списке как «%5»: список уроков для любого из них открывает урок %1</translation>
    </message>
    <message>
        <source>put one of them in another topic (only kind %1 opens its lessons this way)</source>
        <translation>перенесите один из них в другую тему (так открывает уроки только вид %1)</translation>
    </message>
    <message>
        <source>give one of them a kind of its own that opens as a page (any code except 3, 5, 6 and 8), e.g. uchebnik-admin kind add %1 %2 &quot;%3 %4&quot;, or put it in another topic</source>
        <translation>дайте одному из них собственный вид занятий, который открывается как страница (любой код, кроме 3, 5, 6 и 8), например uchebnik-admin kind add %1 %2 «%3 %4», или перенесите его в другую тему</translation>
    </message>
</context>
<context>
    <name>MediaEngine</name>
    <message>
        <source>The media engine cannot be loaded:</source>
        <translation>Модуль воспроизведения медиафайлов не загружается:</translation>
    </message>
</context>
<context>
    <name>MediaProbe</name>
    <message>
        <source>a GStreamer plug-in is missing: %1</source>
        <translation>нет модуля GStreamer: %1</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>нет ответа за %1 с</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>не обычный файл</translation>
    </message>
    <message>
        <source>not a medium</source>
        <translation>не медиафайл</translation>
    </message>
    <message>
        <source>cannot be decoded</source>
        <translation>не удаётся декодировать</translation>
    </message>
    <message>
        <source>it holds neither sound nor picture</source>
        <translation>в нём нет ни звука, ни изображения</translation>
    </message>
</context>
<context>
    <name>NameRules</name>
    <message>
        <source>The %1 &quot;%2&quot; holds a line break or another control character; a name must be one line of printable text.</source>
        <translation>«%2» (%1) содержит перевод строки или другой управляющий символ; имя должно быть одной строкой печатных символов.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2.</source>
        <translation>Не удаётся записать «%1»: %2.</translation>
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
        <translation>Пароль длиннее %1 байт; выберите пароль короче.</translation>
    </message>
    <message>
        <source>The password is empty, and an empty password lets nobody sign in; give a password on standard input.</source>
        <translation>Пароль пуст, а с пустым паролем никто не сможет войти в учебник; передайте пароль на стандартный ввод.</translation>
    </message>
    <message>
        <source>New password: </source>
        <translation>Новый пароль: </translation>
    </message>
    <message>
        <source>Repeat the password: </source>
        <translation>Повторите пароль: </translation>
    </message>
    <message>
        <source>The two passwords differ; nothing was changed. Run the command again.</source>
        <translation>Пароли не совпадают; ничего не изменено. Запустите команду ещё раз.</translation>
    </message>
    <message>
        <source>No password on standard input; type it, or pipe it in, one line.</source>
        <translation>На стандартном вводе нет пароля; введите его или передайте через канал одной строкой.</translation>
    </message>
</context>
<context>
    <name>Passwords</name>
    <message>
        <source>The password library cannot be initialised</source>
        <translation>Не удаётся инициализировать библиотеку паролей</translation>
    </message>
    <message>
        <source>The store %1 has no valid password salt in table %2</source>
        <translation>В базе %1 нет действительной соли паролей в таблице %2</translation>
    </message>
    <message>
        <source>An empty password is never stored</source>
        <translation>Пустой пароль не сохраняется</translation>
    </message>
    <message>
        <source>The password hasher has no salt</source>
        <translation>У хеширования паролей нет соли</translation>
    </message>
    <message>
        <source>Not enough memory to check the password</source>
        <translation>Недостаточно памяти для проверки пароля</translation>
    </message>
    <message>
        <source>The store&apos;s password hash parameters (Argon2id t=%1, m=%2 MiB) are below the accepted minimum (t &gt;= %3, m &gt;= %4 MiB); no new password is hashed with them. Passwords set earlier still sign in; a store made anew with &quot;uchebnik-admin init&quot; or &quot;import&quot; has sound values</source>
        <translation>Параметры хеширования паролей в базе (Argon2id t=%1, m=%2 МиБ) ниже допустимого минимума (t &gt;= %3, m &gt;= %4 МиБ); новые пароли с ними не хешируются. Заданные ранее пароли по-прежнему действуют при входе в учебник; в базе, созданной заново командой &quot;uchebnik-admin init&quot; или &quot;import&quot;, значения надёжные</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message numerus="yes">
        <source>Report on %n group(s) written to %1
</source>
        <translation>
            <numerusform>Отчёт по %n группе записан в %1
</numerusform>
            <numerusform>Отчёт по %n группам записан в %1
</numerusform>
            <numerusform>Отчёт по %n группам записан в %1
</numerusform>
        </translation>
    </message>
    <message>
        <source>write the results report of groups as an HTML page</source>
        <translation>записать отчёт об успеваемости групп в виде страницы HTML</translation>
    </message>
    <message>
        <source>There is no discipline %1 in the store; give a kod_disz</source>
        <translation>В базе нет дисциплины %1; укажите kod_disz</translation>
    </message>
    <message>
        <source>The period is empty: --from comes after --to</source>
        <translation>Период пуст: --from позже --to</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a date; write it as 2026-12-01 or as %3</source>
        <translation>%1: «%2» — не дата; запишите её как 2026-12-01 или как %3</translation>
    </message>
    <message>
        <source>There is no group &quot;%1&quot; in the store; give a kod_gruppa or a group&apos;s name (&quot;uchebnik-admin group list DIR&quot; shows them)</source>
        <translation>В базе нет группы «%1»; укажите kod_gruppa или название группы (их показывает &quot;uchebnik-admin group list DIR&quot;)</translation>
    </message>
    <message>
        <source>Where to write the report is missing: give --output FILE.html or --items FILE.csv.</source>
        <translation>Не указано, куда записать отчёт: задайте --output FILE.html или --items FILE.csv.</translation>
    </message>
    <message>
        <source>--header knows only &quot;fields&quot; (the header row in field names).</source>
        <translation>--header знает только «fields» (строка заголовка именами полей).</translation>
    </message>
    <message>
        <source>Question analysis written to %1
</source>
        <translation>Анализ вопросов записан в %1
</translation>
    </message>
    <message>
        <source>--student lists the answers on the page: give --output FILE.html too.</source>
        <translation>--student показывает ответы на странице: укажите и --output FILE.html.</translation>
    </message>
    <message>
        <source>Writes one self-contained HTML page in Russian about the groups&apos; results in the
period: per group the last and best grade and attempts of each student on each
test, the averages, the grade distribution of each test, how many students
opened each lesson (lessons nobody opened are marked) and the visits per day;
then the question analysis of each test from the answers kept (how often each
question was drawn and answered right, its discrimination, the letters chosen,
the key, the questions to look at) and the questions on the board that wait for
an answer, oldest first; with --student, each test attempt of that student
with the question and the choice of every slot, right or wrong. The page
needs no network and no script and prints on A4.

  --group G         a group, by kod_gruppa or name; repeat for several
                    (default: every group)
  --discipline KOD  only this discipline (a kod_disz); repeat for several
  --from DATE       first day of the period, inclusive
  --to DATE         last day of the period, inclusive
                    (DATE: 2026-12-01 or the locale&apos;s short format)
  --student KOD     also that student&apos;s attempts (a kod_student), slot by slot
  --output FILE     the page to write
  --items FILE      the question analysis as CSV, one row per test and question
  --header=fields   its header row in field names, not in the program&apos;s language
  --server CONNINFO in place of DIR: the rows of the server database
</source>
        <translation>Записывает одну самодостаточную страницу HTML на русском языке об успеваемости
групп за период: по каждой группе последняя и лучшая оценка и число попыток
каждого студента по каждому тесту, средние баллы, распределение оценок по
каждому тесту, сколько студентов открывали каждый урок (уроки, которые никто
не открывал, отмечены) и посещения по дням; затем анализ вопросов каждого теста по сохранённым
ответам (сколько раз вопрос выпадал и сколько раз на него ответили верно,
различение, выбранные буквы, ключ, вопросы, на которые стоит взглянуть) и
вопросы на доске, ждущие ответа, начиная с самых старых; с --student — каждая
попытка теста этого студента с вопросом и выбором на каждом месте, верно или
неверно. Странице не нужны ни сеть, ни сценарии, она печатается на A4.

  --group G         группа по kod_gruppa или названию; для нескольких — повторить
                    (по умолчанию — все группы)
  --discipline KOD  только эта дисциплина (kod_disz); для нескольких — повторить
  --from DATE       первый день периода включительно
  --to DATE         последний день периода включительно
                    (DATE: 2026-12-01 или краткий формат даты локали)
  --student KOD     также попытки этого студента (kod_student), место за местом
  --output FILE     записываемая страница
  --items FILE      анализ вопросов в CSV, строка на тест и вопрос
  --header=fields   его строка заголовка именами полей, а не на языке программы
  --server CONNINFO вместо DIR: строки базы данных на сервере
</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>The database does not fold Cyrillic case (encoding %1, ctype %2): lower(&apos;Ё&apos;) is not &apos;ё&apos;, so filters and LIKE would miss names. Create it with ENCODING &apos;UTF8&apos; and LC_CTYPE &apos;C.UTF-8&apos; or &apos;ru_RU.UTF-8&apos; (TEMPLATE template0)</source>
        <translation>База данных не умеет переводить кириллицу в нижний регистр (кодировка %1, ctype %2): lower(&apos;Ё&apos;) не равно &apos;ё&apos;, поэтому фильтры и LIKE пропускали бы имена. Создайте её с ENCODING &apos;UTF8&apos; и LC_CTYPE &apos;C.UTF-8&apos; или &apos;ru_RU.UTF-8&apos; (TEMPLATE template0)</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>No hidden row key for the database driver %1</source>
        <translation>Для драйвера базы данных %1 нет скрытого ключа строк</translation>
    </message>
    <message>
        <source>Alias file %1 not found (named by UCHEBNIK_ALIASES)</source>
        <translation>Файл псевдонимов %1 не найден (указан в UCHEBNIK_ALIASES)</translation>
    </message>
    <message>
        <source>No alias file: neither %1 nor %2 exists (or set UCHEBNIK_ALIASES)</source>
        <translation>Нет файла псевдонимов: нет ни %1, ни %2 (или задайте UCHEBNIK_ALIASES)</translation>
    </message>
    <message>
        <source>Cannot read alias file %1: %2</source>
        <translation>Не удаётся прочитать файл псевдонимов %1: %2</translation>
    </message>
    <message>
        <source>Alias file %1, line %2: &quot;%3&quot; is not a parameter (NAME=value)</source>
        <translation>Файл псевдонимов %1, строка %2: &quot;%3&quot; — не параметр (ИМЯ=значение)</translation>
    </message>
    <message>
        <source>Unknown database alias: %1 (no section [%1] in %2)</source>
        <translation>Неизвестный псевдоним базы данных: %1 (в %2 нет раздела [%1])</translation>
    </message>
    <message>
        <source>Alias %1 has no PATH parameter (in %2)</source>
        <translation>У псевдонима %1 нет параметра PATH (в %2)</translation>
    </message>
    <message>
        <source>Course store %1 not found</source>
        <translation>База курса %1 не найдена</translation>
    </message>
    <message>
        <source>Cannot open course store %1</source>
        <translation>Не удаётся открыть базу курса %1</translation>
    </message>
    <message>
        <source>Cannot open course store %1: a write to it was broken off and left its journal %2, which only a workstation that may write the store can roll back. It clears when such a workstation opens the store, or when the teacher runs &quot;uchebnik-admin check %3&quot;</source>
        <translation>Не удаётся открыть базу курса %1: запись в неё была прервана и оставила журнал %2, который может откатить только рабочее место с правом записи в базу. Это пройдёт, когда базу откроет такое рабочее место или когда преподаватель выполнит &quot;uchebnik-admin check %3&quot;</translation>
    </message>
    <message>
        <source>Course store %1 not found (alias %2, PATH=%3 in %4)</source>
        <translation>База курса %1 не найдена (псевдоним %2, PATH=%3 в %4)</translation>
    </message>
    <message>
        <source>the SERVER= parameter of alias %1 in %2</source>
        <translation>Параметр SERVER= псевдонима %1 в %2</translation>
    </message>
    <message>
        <source>%1 is not a valid libpq connection string or URI (keyword=value pairs such as &quot;host=classroom dbname=uchebnik&quot;, or postgresql://classroom/uchebnik)</source>
        <translation>%1 — недопустимая строка подключения libpq или URI (нужны пары ключ=значение, например &quot;host=classroom dbname=uchebnik&quot;, или postgresql://classroom/uchebnik)</translation>
    </message>
    <message>
        <source>%1 holds a password; it is not used and must be removed. Keep the password where libpq looks for it: ~/.pgpass (or the file named by PGPASSFILE), or the connection service file (~/.pg_service.conf, PGSERVICEFILE) with service=NAME in the connection string</source>
        <translation>%1 содержит пароль; он не используется и должен быть удалён. Храните пароль там, где его ищет libpq: в ~/.pgpass (или в файле, указанном в PGPASSFILE) либо в файле служб подключения (~/.pg_service.conf, PGSERVICEFILE) с service=ИМЯ в строке подключения</translation>
    </message>
    <message>
        <source>%1: the value of %2 must not contain &quot;;&quot;</source>
        <translation>%1: значение %2 не должно содержать &quot;;&quot;</translation>
    </message>
    <message>
        <source>Cannot connect to the course server (%1): %2</source>
        <translation>Не удаётся подключиться к серверу курса (%1): %2</translation>
    </message>
    <message>
        <source>Alias file %1 is not a regular file</source>
        <translation>Файл псевдонимов %1 — не обычный файл</translation>
    </message>
    <message>
        <source>Alias file %1 is larger than %2 KiB; it is no alias file</source>
        <translation>Файл псевдонимов %1 больше %2 КиБ; это не файл псевдонимов</translation>
    </message>
    <message>
        <source>libpq defaults</source>
        <translation>параметры libpq по умолчанию</translation>
    </message>
    <message>
        <source>The course server (%1) is not answering. The action was not carried out. Check that the server runs and the network works, then repeat the action</source>
        <translation>Сервер курса (%1) не отвечает. Действие не выполнено. Проверьте, что сервер работает и сеть в порядке, и повторите действие</translation>
    </message>
    <message>
        <source>The connection to the course server was lost during the action; the action was not carried out. Repeat it when the server is back</source>
        <translation>Связь с сервером курса прервалась во время действия; действие не выполнено. Повторите его, когда сервер снова будет доступен</translation>
    </message>
    <message>
        <source>The course server (%1) refused the login. Check the user name in the connection string and the password in ~/.pgpass (or the file named by PGPASSFILE); the server&apos;s administrator can tell which login to use</source>
        <translation>Сервер курса (%1) отказал во входе. Проверьте имя пользователя в строке подключения и пароль в ~/.pgpass (или в файле, указанном в PGPASSFILE); какой вход использовать, скажет администратор сервера</translation>
    </message>
    <message>
        <source>The course server (%1) has no such database. Check dbname in the SERVER= parameter of the alias</source>
        <translation>На сервере курса (%1) нет такой базы данных. Проверьте dbname в параметре SERVER= псевдонима</translation>
    </message>
    <message>
        <source>The course server (%1) is starting or stopping. Repeat the action in a moment</source>
        <translation>Сервер курса (%1) запускается или останавливается. Повторите действие через несколько секунд</translation>
    </message>
    <message>
        <source>Cannot connect to the course server (%1). Check that the server runs, that the network works and that the SERVER= parameter of the alias names the server</source>
        <translation>Не удаётся подключиться к серверу курса (%1). Проверьте, что сервер работает, сеть в порядке и параметр SERVER= псевдонима указывает на этот сервер</translation>
    </message>
    <message>
        <source>The password file %1 is not used: its mode %2 lets others read it. Make it private with: chmod 600 %1</source>
        <translation>Файл паролей %1 не используется: его права %2 позволяют читать его другим. Закройте его командой: chmod 600 %1</translation>
    </message>
    <message>
        <source>The login %1 may not read the course on the server (%2). The server&apos;s administrator grants it with: GRANT %3 TO %1;</source>
        <translation>Вход %1 не может читать курс на сервере (%2). Администратор сервера даёт это право командой: GRANT %3 TO %1;</translation>
    </message>
    <message>
        <source>The database on the course server (%1) holds no course. Create it with: uchebnik-admin init --server CONNINFO</source>
        <translation>В базе данных на сервере курса (%1) нет курса. Создайте его командой: uchebnik-admin init --server CONNINFO</translation>
    </message>
    <message>
        <source>The course on the server (%1) was made by an older version. Bring it up to date with: uchebnik-admin upgrade --server CONNINFO</source>
        <translation>Курс на сервере (%1) создан более старой версией. Обновите его командой: uchebnik-admin upgrade --server CONNINFO</translation>
    </message>
    <message>
        <source>The course is on a server, but the PostgreSQL client library %1 cannot be loaded. Install the package libpq5 (and libqt6sql6-psql)</source>
        <translation>Курс находится на сервере, но клиентскую библиотеку PostgreSQL %1 не удаётся загрузить. Установите пакет libpq5 (и libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>The course on the server (%1) lacks tables or columns that the textbook reads. Make the course anew in an empty database with: uchebnik-admin init --server CONNINFO, or copy a course folder there with: uchebnik-admin copy-store DIR --server CONNINFO</source>
        <translation>В курсе на сервере (%1) нет таблиц или столбцов, которые читает учебник. Создайте курс заново в пустой базе данных командой: uchebnik-admin init --server CONNINFO или скопируйте туда папку курса командой: uchebnik-admin copy-store DIR --server CONNINFO</translation>
    </message>
    <message numerus="yes">
        <source>%n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Missing: %1</source>
        <translation>Не хватает: %1</translation>
    </message>
    <message>
        <source>The course is on a server, but the PostgreSQL driver of Qt is not installed. Install the package libqt6sql6-psql</source>
        <translation>Курс находится на сервере, но драйвер PostgreSQL для Qt не установлен. Установите пакет libqt6sql6-psql</translation>
    </message>
</context>
<context>
    <name>StoreFile</name>
    <message>
        <source>There is no course store in &quot;%1&quot; (no %2). Create one with &quot;uchebnik-admin init %1&quot; or &quot;uchebnik-admin import SRC %1&quot;.</source>
        <translation>В «%1» нет базы курса (нет файла %2). Создайте её командой &quot;uchebnik-admin init %1&quot; или &quot;uchebnik-admin import SRC %1&quot;.</translation>
    </message>
    <message>
        <source>The store &quot;%1&quot; is not a complete course store: it has no table %2. Make a new one with &quot;uchebnik-admin init&quot; or &quot;import&quot;.</source>
        <translation>База «%1» — неполная база курса: в ней нет таблицы %2. Создайте новую командой &quot;uchebnik-admin init&quot; или &quot;import&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already holds a course store (%2); it is never replaced. Choose another folder, or move the store away first.</source>
        <translation>В «%1» уже есть база курса (%2); она никогда не заменяется. Выберите другую папку или сначала перенесите базу.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds %2, left over from an earlier store; a new store would take its contents. Remove that file first.</source>
        <translation>В «%1» лежит %2, оставшийся от прежней базы; новая база приняла бы его содержимое. Сначала удалите этот файл.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder; give the folder that is to hold the course store.</source>
        <translation>«%1» — не папка; укажите папку, в которой будет база курса.</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;; check the path and your rights there.</source>
        <translation>Не удаётся создать папку «%1»; проверьте путь и права доступа к папке.</translation>
    </message>
    <message>
        <source>Cannot write in &quot;%1&quot;: %2. Check your rights there.</source>
        <translation>Не удаётся записать в «%1»: %2. Проверьте свои права в этой папке.</translation>
    </message>
    <message>
        <source>The new store &quot;%1&quot; could not be closed cleanly; nothing was changed in the folder.</source>
        <translation>Новую базу «%1» не удалось корректно закрыть; в папке ничего не изменено.</translation>
    </message>
    <message>
        <source>Cannot put the new store in place as &quot;%1&quot;: %2.</source>
        <translation>Не удаётся поставить новую базу на место под именем «%1»: %2.</translation>
    </message>
    <message>
        <source>The --server connection string</source>
        <translation>Строка подключения --server</translation>
    </message>
    <message>
        <source>The server database (%1) is not a complete course store: it has no table %2. Create the schema with &quot;uchebnik-admin init --server ...&quot;.</source>
        <translation>База данных на сервере (%1) — неполная база курса: в ней нет таблицы %2. Создайте схему командой &quot;uchebnik-admin init --server ...&quot;.</translation>
    </message>
    <message>
        <source>The server database (%1) already has course tables (%2); a course store is only created in an empty database. Give a new database.</source>
        <translation>В базе данных на сервере (%1) уже есть таблицы курса (%2); база курса создаётся только в пустой базе данных. Укажите новую базу данных.</translation>
    </message>
    <message>
        <source>Cannot write the new store: %1</source>
        <translation>Не удаётся записать новую базу: %1</translation>
    </message>
</context>
<context>
    <name>StudentAnswers</name>
    <message>
        <source>There is no student %1 in the store; give a kod_student (&quot;uchebnik-admin students list DIR&quot; shows them)</source>
        <translation>В хранилище нет студента %1; укажите kod_student (их показывает &quot;uchebnik-admin students list DIR&quot;)</translation>
    </message>
</context>
<context>
    <name>Students</name>
    <message>
        <source>student %1 already has the same password; the sign-in finds the first of them only, so give one of them another password with &quot;uchebnik-admin passwd&quot;.</source>
        <translation>у студента %1 уже такой же пароль; при входе в учебник программа находит только первого из них, поэтому задайте одному из них другой пароль командой &quot;uchebnik-admin passwd&quot;.</translation>
    </message>
    <message>
        <source>students %1 already have the same password; the sign-in finds the first of them only, so give one of them another password with &quot;uchebnik-admin passwd&quot;.</source>
        <translation>у студентов %1 уже такой же пароль; при входе в учебник программа находит только первого из них, поэтому задайте одному из них другой пароль командой &quot;uchebnik-admin passwd&quot;.</translation>
    </message>
    <message>
        <source>There is no student %1 in the store; &quot;uchebnik-admin students list&quot; shows the codes (kod_student).</source>
        <translation>В базе нет студента %1; коды студентов (kod_student) показывает &quot;uchebnik-admin students list&quot;.</translation>
    </message>
    <message>
        <source>The student&apos;s name is empty; give it with --fio &quot;Surname Name&quot;.</source>
        <translation>ФИО студента не указано; задайте его в --fio &quot;Фамилия Имя Отчество&quot;.</translation>
    </message>
    <message>
        <source>student&apos;s name</source>
        <translation>ФИО студента</translation>
    </message>
    <message>
        <source>There is no group %1 in the store; give the code of an existing group (kod_gruppa) with --group; &quot;uchebnik-admin group list&quot; shows them.</source>
        <translation>В базе нет группы %1; укажите в --group код существующей группы (kod_gruppa); группы показывает &quot;uchebnik-admin group list&quot;.</translation>
    </message>
</context>
<context>
    <name>TestKeys</name>
    <message>
        <source>the answer key</source>
        <translation>ключ ответов</translation>
    </message>
    <message>
        <source>The answer key cannot be read: %1</source>
        <translation>Ключ ответов не удаётся прочитать: %1</translation>
    </message>
    <message>
        <source>The answer key %1 cannot be used: %2</source>
        <translation>Ключ ответов %1 нельзя использовать: %2</translation>
    </message>
    <message>
        <source>test %1: %2</source>
        <translation>тест %1: %2</translation>
    </message>
</context>
<context>
    <name>WriteAccess</name>
    <message>
        <source>There is no Unix group &quot;%1&quot;; &quot;getent group&quot; lists the groups.</source>
        <translation>Нет группы Unix «%1»; группы перечисляет «getent group».</translation>
    </message>
    <message>
        <source>You are not in the group &quot;%1&quot;, so you cannot give it the store; run the command as root or as a member of the group.</source>
        <translation>Вы не входите в группу «%1», поэтому не можете передать ей базу; запустите команду от root или от члена этой группы.</translation>
    </message>
    <message>
        <source>Cannot give the group %1 write access to &quot;%2&quot;: %3. Run as the owner or as root:
  %4</source>
        <translation>Не удаётся дать группе %1 право записи в «%2»: %3. Выполните от имени владельца или root:
  %4</translation>
    </message>
    <message>
        <source>The students&apos; accounts must be able to write the folder %1 and the store %2: the textbook writes visits and grades there, and SQLite makes its journal beside the store. Now only %3 can. Give a group of the students&apos; accounts write access with --unix-group NAME, or run:
  %4
</source>
        <translation>Учётные записи студентов должны иметь право записи в папку %1 и в базу %2: учебник записывает туда посещения и оценки, а SQLite создаёт журнал рядом с базой. Сейчас это может только %3. Дайте группе учётных записей студентов право записи с помощью --unix-group NAME или выполните:
  %4
</translation>
    </message>
    <message>
        <source>The group %1 may write the folder %2 and the store %3 (SQLite makes its journal beside the store): the students&apos; accounts must belong to it.
</source>
        <translation>Группа %1 может писать в папку %2 и в базу %3 (SQLite создаёт журнал рядом с базой): учётные записи студентов должны входить в неё.
</translation>
    </message>
    <message>
        <source>Students who can write a workstation store can change their grades with any SQLite client; for grades they cannot change, keep the rows on a classroom server (--server).
</source>
        <translation>Студенты, которые могут писать в базу рабочего места, могут и изменить свои оценки любой программой для SQLite; чтобы оценки изменить было нельзя, держите строки на сервере класса (--server).
</translation>
    </message>
    <message>
        <source>The students&apos; accounts need only read the folder %1: the textbook writes visits and grades on the server, through login roles that belong to uchebnik_student.
</source>
        <translation>Учётным записям студентов достаточно читать папку %1: учебник записывает посещения и оценки на сервер, через роли входа, входящие в uchebnik_student.
</translation>
    </message>
    <message>
        <source>the folder</source>
        <translation>папку</translation>
    </message>
    <message>
        <source>the store</source>
        <translation>базу</translation>
    </message>
    <message>
        <source>%1 can be written only by the owner (the folder belongs to %2, group %3): the students&apos; textbook cannot write visits and grades. To let the group %4 write, run: %5</source>
        <translation>в %1 может писать только владелец (папка принадлежит %2, группа %3): учебник студентов не сможет записывать посещения и оценки. Чтобы дать право записи группе %4, выполните: %5</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>--unix-group is for a workstation store; with --server the students write through the server&apos;s role.</source>
        <translation>--unix-group относится к базе рабочего места; с --server студенты пишут через роль сервера.</translation>
    </message>
</context>
</TS>
