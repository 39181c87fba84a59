select  *
  from gruppa.db  ;  