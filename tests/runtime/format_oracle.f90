! Reference printer for the differential test of the run-time kit's output.
! Reads one record per line from standard input and writes the line(s) the
! Fortran run time gives for it. Values arrive as hexadecimal bit patterns so
! that the exact binary value is printed, never a decimal rounding of it.
!
!   D hhhhhhhhhhhhhhhh desc   real(8), list-directed when desc is blank
!   S hhhhhhhh desc           real(4)
!   I hhhhhhhh desc           integer(4)
!   J hhhhhhhhhhhhhhhh desc   integer(8)
!   L t desc                  logical (t is T or F)
!   A nn desc     text        character(len=nn) from column 15, desc blank = A
!   X nn                      'a', nn X, 'b'
!   M hhhhhhhhhhhhhhhh hhhhhhhh hhhhhhhh hhhhhhhhhhhhhhhh
!                             mixed list-directed lines of one real(8),
!                             real(4), integer(4) and integer(8)
!   E                         a write with no item, then one of an empty text
program format_oracle
  implicit none
  character(len=200) :: rec
  character(len=64) :: desc
  integer :: ios, n
  integer(4) :: i4
  integer(8) :: i8
  real(4) :: r4
  real(8) :: r8
  logical :: lg

  do
    read (*, '(A)', iostat=ios) rec
    if (ios /= 0) exit
    select case (rec(1:1))
    case ('D')
      read (rec(3:18), '(Z16)') i8
      r8 = transfer(i8, r8)
      desc = rec(20:)
      if (len_trim(desc) == 0) then
        print *, r8
      else
        write (*, '(' // trim(desc) // ')') r8
      end if
    case ('S')
      read (rec(3:10), '(Z8)') i4
      r4 = transfer(i4, r4)
      desc = rec(12:)
      if (len_trim(desc) == 0) then
        print *, r4
      else
        write (*, '(' // trim(desc) // ')') r4
      end if
    case ('I')
      read (rec(3:10), '(Z8)') i4
      desc = rec(12:)
      if (len_trim(desc) == 0) then
        print *, i4
      else
        write (*, '(' // trim(desc) // ')') i4
      end if
    case ('J')
      read (rec(3:18), '(Z16)') i8
      desc = rec(20:)
      if (len_trim(desc) == 0) then
        print *, i8
      else
        write (*, '(' // trim(desc) // ')') i8
      end if
    case ('L')
      lg = rec(3:3) == 'T'
      desc = rec(5:)
      if (len_trim(desc) == 0) then
        print *, lg
      else
        write (*, '(' // trim(desc) // ')') lg
      end if
    case ('A')
      read (rec(3:4), '(I2)') n
      desc = rec(6:13)
      if (len_trim(desc) == 0) desc = 'A'
      write (*, '(' // trim(desc) // ')') rec(15:14 + n)
    case ('X')
      read (rec(3:4), '(I2)') n
      write (desc, '(A,I0,A)') '(A,', n, 'X,A)'
      write (*, desc) 'a', 'b'
    case ('M')
      read (rec(3:18), '(Z16)') i8
      r8 = transfer(i8, r8)
      read (rec(20:27), '(Z8)') i4
      r4 = transfer(i4, r4)
      read (rec(29:36), '(Z8)') i4
      read (rec(38:53), '(Z16)') i8
      print *, 'im_angle_0:', r8, 'im_angle_end:', r8, 'x:'
      print *, i4, 'txt', r4, .true., 'a ', 'b', i8
      print *, r8, r4, i4, i8, .false., r8, r4
      print *, 'value', ' ', r4, '', 'end  '
    case ('E')
      print *
      print *, ''
    end select
  end do
end program format_oracle
