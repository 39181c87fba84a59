Insert into jurnal.db (kod_student,data,nn_uroka) 
 values (17,'22.12.2026'
,305)