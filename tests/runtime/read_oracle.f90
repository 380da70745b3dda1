! Reference reader for the differential test of the run-time kit's free-format
! input: runs Fortran list-directed reads over given texts and prints how each
! read ended and the value of every item after it (reals as bit patterns).
!
! A case is a header line and its text lines:
!   C <items> <items2> <mode> <n>
! <items> is one letter per item (i integer(4), j integer(8), d real(8),
! r real(4), l logical, c character(len=20)); all letters alike, or one of the
! mixed lists "ic", "ci", "idc", "dl". <items2> (or "-") is a second read from
! the same file. <mode> is I for a read from the text of the one line, F for a
! read from a file holding the n lines. Items start as -77, -77.0, "zz", F.
program read_oracle
  implicit none
  character(len=200) :: hdr, text
  character(len=200), allocatable :: lines(:)
  character(len=16) :: items, items2
  character(len=1) :: mode
  integer :: n, k, ios, u

  do
    read (*, '(A)', iostat=ios) hdr
    if (ios /= 0) exit
    read (hdr(3:), *) items, items2, mode, n
    allocate (lines(n))
    do k = 1, n
      read (*, '(A)') lines(k)
    end do
    if (mode == 'I') then
      text = lines(1)
      call one_read(items, 0, .true., text)
    else
      open (newunit=u, status='scratch', action='readwrite', form='formatted')
      do k = 1, n
        write (u, '(A)') trim(lines(k))
      end do
      rewind (u)
      call one_read(items, u, .false., text)
      if (items2 /= '-') then
        write (*, '(A)', advance='no') ' ;'
        call one_read(items2, u, .false., text)
      end if
      close (u)
    end if
    write (*, '(A)') ''
    deallocate (lines)
  end do

contains

  ! One list-directed read of the items from unit u, or from text when internal.
  subroutine one_read(items, u, internal, text)
    character(len=*), intent(in) :: items, text
    integer, intent(in) :: u
    logical, intent(in) :: internal
    integer(4) :: ia(8)
    integer(8) :: ja(8)
    real(8) :: da(8)
    real(4) :: ra(8)
    logical :: la(8)
    character(len=20) :: ca(8)
    integer :: m, ios, k
    character(len=1) :: t

    ia = -77
    ja = -77
    da = -77.0d0
    ra = -77.0
    la = .false.
    ca = 'zz'
    m = len_trim(items)
    t = items(1:1)
    if (verify(items(1:m), t) /= 0) t = '*'
    select case (t)
    case ('i')
      if (internal) then
        read (text, *, iostat=ios) ia(1:m)
      else
        read (u, *, iostat=ios) ia(1:m)
      end if
    case ('j')
      if (internal) then
        read (text, *, iostat=ios) ja(1:m)
      else
        read (u, *, iostat=ios) ja(1:m)
      end if
    case ('d')
      if (internal) then
        read (text, *, iostat=ios) da(1:m)
      else
        read (u, *, iostat=ios) da(1:m)
      end if
    case ('r')
      if (internal) then
        read (text, *, iostat=ios) ra(1:m)
      else
        read (u, *, iostat=ios) ra(1:m)
      end if
    case ('l')
      if (internal) then
        read (text, *, iostat=ios) la(1:m)
      else
        read (u, *, iostat=ios) la(1:m)
      end if
    case ('c')
      if (internal) then
        read (text, *, iostat=ios) ca(1:m)
      else
        read (u, *, iostat=ios) ca(1:m)
      end if
    case default
      select case (items(1:m))
      case ('ic')
        if (internal) then
          read (text, *, iostat=ios) ia(1), ca(1)
        else
          read (u, *, iostat=ios) ia(1), ca(1)
        end if
      case ('ci')
        if (internal) then
          read (text, *, iostat=ios) ca(1), ia(1)
        else
          read (u, *, iostat=ios) ca(1), ia(1)
        end if
      case ('idc')
        if (internal) then
          read (text, *, iostat=ios) ia(1), da(1), ca(1)
        else
          read (u, *, iostat=ios) ia(1), da(1), ca(1)
        end if
      case ('dl')
        if (internal) then
          read (text, *, iostat=ios) da(1), la(1)
        else
          read (u, *, iostat=ios) da(1), la(1)
        end if
      case default
        stop 'unknown item list'
      end select
    end select

    if (ios == 0) then
      write (*, '(A)', advance='no') 'ok'
    else if (ios < 0) then
      write (*, '(A)', advance='no') 'end'
    else
      write (*, '(A)', advance='no') 'error'
    end if
    ! Every item of the list, in order, with the counters of each kind.
    block
      integer :: ni, nj, nd, nr, nl, nc
      ni = 0; nj = 0; nd = 0; nr = 0; nl = 0; nc = 0
      do k = 1, m
        select case (items(k:k))
        case ('i')
          ni = ni + 1
          write (*, '(A,I0)', advance='no') ' ', ia(ni)
        case ('j')
          nj = nj + 1
          write (*, '(A,I0)', advance='no') ' ', ja(nj)
        case ('d')
          nd = nd + 1
          write (*, '(A,Z16.16)', advance='no') ' ', da(nd)
        case ('r')
          nr = nr + 1
          write (*, '(A,Z8.8)', advance='no') ' ', ra(nr)
        case ('l')
          nl = nl + 1
          write (*, '(A,L1)', advance='no') ' ', la(nl)
        case ('c')
          nc = nc + 1
          write (*, '(A)', advance='no') ' [' // trim(ca(nc)) // ']'
        end select
      end do
    end block
  end subroutine one_read

end program read_oracle
