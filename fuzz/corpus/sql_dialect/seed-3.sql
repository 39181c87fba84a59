select * from urok.db u,wid.db w
where (kod_tema=7)
and(u.wid=w.wid)