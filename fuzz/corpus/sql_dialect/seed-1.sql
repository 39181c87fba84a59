select f.fio, s.Spec, s.kod_spec, g.gruppa, f.kod_student, f.pas
from fio_student.db f, spec.db s, gruppa.db g
where (f.pas=:pas)and(f.kod_gruppa=g.kod_gruppa)and(s.kod_spec=g.kod_spec)