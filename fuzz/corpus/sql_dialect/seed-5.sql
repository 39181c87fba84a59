Insert into jurnal.db (kod_student,data,otmetka,nn_uroka) 
 values (17,'22.12.2026',4,305);