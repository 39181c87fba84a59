select * from disciplina.db d,spec_disc.db s 
where (d.kod_disz=s.kod_disz)and(s.kod_spec=1)